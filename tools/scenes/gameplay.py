#!/usr/bin/env python3
"""Writes assets/scenes/gameplay.json: the gameplay scene with every level of both modes,
the buses, the driving panel and its dialogs, the cameras and the scene's sound.

Run it after changing the layout: python3 tools/scenes/gameplay.py
(--check only compares the file with what it would write; the tests run that.)
"""
import json
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import emit, marked  # noqa: E402

from scene_kit import PANEL, call
from gameplay_hud import hud, comfort
from gameplay_mission import mission_hud, mission_nodes
from gameplay_dialogs import dialogs
from gameplay_levels import LEVELS, level, markers
from gameplay_vehicles import cameras, vehicles, cab_hud
from gameplay_guide import guide_hud, guide_node

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def scene():
    easy = [level("EasyLevel%d" % i, i, [1, 1, 1, 1]) for i in range(1, LEVELS + 1)]
    hard = [level("ChallengeLevel%d" % i, i, [1.08, 0.98, 0.78, 1]) for i in range(1, LEVELS + 1)]
    buses = vehicles()
    nodes = [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "Light", "intensity": 1.0},
                                                                  {"type": "Wetness"},
                                                                  {"type": "Animator", "controller": "day_light"}]},
        {"name": "Sound", "components": [
            {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
             "ambience": "/Sound/Town#AudioSource",
             "buttonclick": "click", "HornSoundclip": "horn", "screamSoundClip": "collision",
             "checkPointClip": "checkpoint", "blinksound": "tick", "busdoorOpen": "door",
             "radiosounds": ["radio1", "radio2", "radio3", "radio4"]}],
         "children": [{"name": "Music", "components": [{"type": "AudioSource"}]},
                      {"name": "Effects", "components": [{"type": "AudioSource", "loop": True}]},
                      {"name": "Town", "components": [{"type": "AudioSource", "clip": "town", "loop": True,
                                                       "volume": 0.45, "play_on_start": True}]}]},
        {"name": "EasyLevels", "children": easy},
        {"name": "ChallengeLevels", "children": hard},
        markers("EasyMarkers"),
        markers("ChallengeMarkers"),
        cameras(),
        buses,
        {"name": "LevelManager", "components": [
            {"type": "LevelManager", "objectivedialoge": "/Canvas/ObjectiveDialoge",
             "cashtext": "/Canvas/CashBox/Cash#Text", "easyModeLevels": "/EasyLevels",
             "challengeModeLeves": "/ChallengeLevels"}]},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Canvas/LevelCompDialog",
             "LevelFailDialog": "/Canvas/LevelFailDialog", "TimeUpDialog": "/Canvas/TimeUpDialog",
             "TotalCash": "/Canvas/LevelCompDialog/Panel/TotalCash#Text", "sound": "/Sound#SoundManager",
             "EarnedText": "/Canvas/LevelCompDialog/Panel/Earned#Text", "panelCash": "/Canvas/CashBox/Cash#Text",
             "dollarIcons": "/Cameras/DollarIcons", "starsRow": "/Canvas/LevelCompDialog/Panel/Stars",
             "bestText": "/Canvas/LevelCompDialog/Panel/Best#Text"},
            {"type": "Restart"}]},
        {"name": "GameControl", "components": [
            {"type": "GameControl", "sound": "/Sound#SoundManager", "pauseDialoge": "/Canvas/PauseDialoge",
             "ObjectiveDialoge": "/Canvas/ObjectiveDialoge", "controldialoge": "/Canvas/ControlDialoge",
             "leftSignalActiveBtn": "/Canvas/LeftSignal/LeftActive",
             "rightSignalActiveBtn": "/Canvas/RightSignal/RightActive",
             "parkingSignalActiveBtn": "/Canvas/Hazard/HazardActive", "busdoorbtn": "/Canvas/Door",
             "fuelDialoge": "/Canvas/FuelDialoge", "fuelDialogeWarningText": "/Canvas/FuelDialoge/Panel/Warning",
             "rateUsDialoge": "/Canvas/RateUsDialoge", "HandBrake": "/Canvas/VehicleUiControls/HandBrake",
             "GearBox": "/Canvas/VehicleUiControls/GearBox",
             "steeringWheel": "/Canvas/VehicleUiControls/SteeringWheel",
             "steerLeft": "/Canvas/VehicleUiControls/Left", "steerRight": "/Canvas/VehicleUiControls/Right",
             "gearDrive": "/Canvas/VehicleUiControls/GearBox/gearDrive",
             "gearReverse": "/Canvas/VehicleUiControls/GearBox/gearReverse",
             "gearDriveActive": "/Canvas/VehicleUiControls/GearBox/gearDriveActive",
             "gearReverseActive": "/Canvas/VehicleUiControls/GearBox/gearReverseActive",
             "vehicleUiControls": "/Canvas/VehicleUiControls"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": hud() + mission_hud() + guide_hud() + cab_hud() + dialogs()},
    ] + mission_nodes("/Vehicles/" + b["name"] for b in buses["children"]) + [
        {"name": "PanelKeys", "components": [
            {"type": "PanelKeys", "panel": PANEL,
             "camera_button": [call("CamBtnClick", target="/Cameras#CameraController")]}]},
    ] + comfort() + [guide_node()]
    return {"name": "gameplay",
            "environment": {"sky": [0.31, 0.56, 0.84], "horizon": [0.81, 0.89, 0.95], "ground": [0.42, 0.44, 0.36],
                            "fog": {"start": 90, "end": 420}},
            "nodes": nodes}


def write_or_check(name, data, script):
    """Writes assets/scenes/<name>.json from `data`, marked as written by `script`, or with
    --check only says whether the file already holds it (exit 1 when it does not)."""
    path = os.path.join(ROOT, "assets", "scenes", name + ".json")
    emit({path: json.dumps(marked(data, script), indent=1, ensure_ascii=False) + "\n"}, script)


if __name__ == "__main__":
    write_or_check("gameplay", scene(), __file__)
