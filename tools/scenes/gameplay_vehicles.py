"""The scene's cameras (chase, smooth door view, minimap) and the buses under the
vehicle manager, one per model of tools/templates/bus_models.py in its order."""
import copy
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "templates"))

from bus_models import MODELS  # noqa: E402
from gameplay_mission import BUS_MISSION, BUS_PARTS, DOLLAR_ICONS  # noqa: E402
from scene_kit import rect, text, button  # noqa: E402

CAB = "/Vehicles#CabControls"


def cameras():
    return {"name": "Cameras", "components": [
            {"type": "CameraController", "smooth": "/Cameras/SmoothCamera#SmoothFollow1",
             "chaseCam": "/Cameras/ChaseCamera#ChaseCamera"},
            # Scenery between these cameras and the bus fades while it is in the way.
            {"type": "SceneryFade", "chaseCam": "/Cameras/ChaseCamera#ChaseCamera",
             "smooth": "/Cameras/SmoothCamera#SmoothFollow1"}],
         "children": [
             DOLLAR_ICONS,
             {"name": "ChaseCamera", "position": [0, 5, 14], "components": [
                 {"type": "Camera", "fov": 60}, {"type": "ChaseCamera", "camera_node": "/Cameras/ChaseCamera"}]},
             {"name": "SmoothCamera", "active": False, "components": [
                 {"type": "Camera", "fov": 60, "depth": 1}, {"type": "SmoothFollow1"}]},
             {"name": "MinimapCamera", "components": [{"type": "Minimap"}]}]}


def vehicles():
    return {"name": "Vehicles", "components": [
            {"type": "CabControls", "rain": "/RainEffect"},
            {"type": "VehicleManager", "campos": "/Cameras#CameraController", "controls": "/GameControl#GameControl",
             "miniMap": "/Cameras/MinimapCamera#Minimap", "levels": "/EasyMarkers",
             "challengeModelevels": "/ChallengeMarkers"}],
         "children": [{"name": m["template"], "template": m["template"], "active": False,
                       "overrides": {"#BusWorking": BUS_MISSION, "#SpeedoMeterWorking": SPEEDO, "#BusSound": BUS_SOUND},
                       "children": bus_parts(m)} for m in MODELS]}


def bus_parts(model):
    """The mission's parts for one bus; the junction look-ahead sits just ahead of this
    model's front bumper."""
    parts = copy.deepcopy(BUS_PARTS)
    for p in parts:
        if p.get("name") == "SignalCheck":
            p["position"][2] = round(-model["length"] / 2 - 0.4, 2)
    return parts


SPEEDO = {"sppedText": "/Canvas/Speedo/Value#Text"}
BUS_SOUND = {"sound": "/Sound#SoundManager", "rain": "/RainEffect"}


def cab_hud():
    """The cab's part of the panel: the speed readout, the wiper button and the driver
    switch (the plain figure, or the arms on the wheel)."""
    speedo = {"name": "Speedo", "components": [rect([0.5, 0], [0, 176], [170, 64], [0.5, 0]),
                                                {"type": "Image", "color": [0.08, 0.1, 0.14, 0.8]}],
              "children": [text("Value", "0", 40, rect([0, 0.5], [10, 0], [100, 60], [0, 0.5]), align="middle_right"),
                           text("Unit", "km/h", 22, rect([1, 0.5], [-10, 4], [56, 40], [1, 0.5]), (0.75, 0.8, 0.85, 1))]}
    wipers = button("Wipers", rect([1, 0], [-20, 126], [96, 96], [1, 0]), "\uf043", size=34,
                    click=[{"target": CAB, "call": "ActivateWiper", "arg": True}])
    check = {"name": "Plain", "active": False,
             "components": [rect([0.5, 0.5], [0, 0], [80, 80]), {"type": "Image", "color": [1, 0.65, 0.1, 0.5]}]}
    driver = button("DriverSwitch", rect([1, 0], [-126, 126], [96, 96], [1, 0]), "\uf007", size=34, children=[check])
    driver["components"][2] = {"type": "Toggle", "checkmark": "/Canvas/DriverSwitch/Plain#Image",
                               "on_value_changed": [{"target": CAB, "call": "SetDriver", "arg": False}]}
    return [speedo, wipers, driver]
