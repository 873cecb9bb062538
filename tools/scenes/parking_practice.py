#!/usr/bin/env python3
"""Writes assets/scenes/ParkingPractice.json: a short practice road for the stand-alone bay
handler. The bus carries `checkparking` (its mission controller switched off); the first
bay's three waiting figures walk straight to the door and pay 1000 each as they board;
after three, the final bay opens further on, and parking there completes the level. A
barrier tagged "over" stands on the left of the road: striking it fails the level.

The panel, dialogs, cameras, sound and result come from the gameplay scene's generator,
so both scenes keep one layout. Run it after changing either: python3 tools/scenes/parking_practice.py
(--check only compares the file with what it would write; the tests run that)."""
import json
import os

from gameplay import scene as gameplay_scene, write_or_check
from gameplay_vehicles import BUS_SOUND, cameras

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LANE = 2.2
# The gameplay scene's nodes this scene leaves out: the levels and what plays them, the
# countdown, the respawn manager and the guide along a level's route. Everything else is
# shared as it stands there.
LEAVE_OUT = {"EasyLevels", "ChallengeLevels", "EasyMarkers", "ChallengeMarkers", "LevelManager", "Mission",
             "BusRespawn", "Guide"}
# The countdown's gauges have no countdown here, nor the guide a route.
NOT_ON_CANVAS = {"FuelGauge", "FuelBars", "Guide", "GuidePrompt", "LevelTitle", "BayHint"}


def walker(i):
    """A waiting figure beside the bay facing the road; its walk starts when the bay is served."""
    return {"name": "Walker%d" % i, "position": [4.2, 0, -3.0 + 1.4 * i], "rotation": [0, 90, 0],
            "components": [{"type": "characterMovement", "enabled": False, "cashtext": "/Canvas/CashBox/Cash#Text"}],
            "children": [{"template": "HumanoidRig", "name": "Body"}]}


def rebased(value, names, at):
    """`value` with every reference into the bus template (a path under one of its own
    children `names`) rewritten to start at the bus's place `at` in this scene."""
    if isinstance(value, dict):
        return {k: rebased(v, names, at) for k, v in value.items()}
    if isinstance(value, list):
        return [rebased(v, names, at) for v in value]
    if isinstance(value, str) and value.startswith("/") and value[1:].split("/")[0].split("#")[0] in names:
        return at + value
    return value


def level():
    bay = dict(written_out("FinalBay", "/Practice/FirstBay"), position=[LANE, 0, -43.7])
    bay["children"].append({"name": "passenger", "children": [walker(i) for i in range(3)]})
    final = {"template": "FinalBay", "name": "FinalBay", "position": [LANE, 0, -87.4], "active": False}
    barrier = {"name": "Barrier", "tag": "over", "position": [-2.4, 0.6, -80], "scale": [2.2, 1.2, 0.6],
               "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.2, 0.15, 1]},
                              {"type": "BoxCollider"}]}
    return {"name": "Practice", "components": [
                {"type": "LevelParkingData", "passenger": 3, "lastparking": "/Practice/FinalBay"}],
            "children": [
                {"name": "Ground", "scale": [400, 1, 400],
                 "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "material": "grass"},
                                {"type": "PlaneCollider"}]},
                {"name": "Road", "position": [0, 0.02, -70], "scale": [9, 1, 180],
                 "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1],
                                 "material": "asphalt", "cast_shadows": False}]},
                bay, final, barrier]}


def written_out(template, path):
    """A template's node tree written out in place at `path` (what it holds is then linked to
    this scene's nodes, which an instance's added parts cannot be)."""
    with open(os.path.join(ROOT, "assets", "templates", template + ".json"), encoding="utf-8") as f:
        node = json.load(f)
    node.pop("generated_by", None)  # the template's own marker; this scene carries its own
    node = rebased(node, {c.get("name") for c in node.get("children", [])}, path)
    node["name"] = path.rsplit("/", 1)[1]
    return node


def practice_bus():
    """The city bus as its template lays it out, carrying the bay handler instead of the
    mission controller."""
    bus = written_out("Bus", "/Vehicles/Bus")
    bus["active"] = False
    bus["components"] = [c for c in bus["components"] if c["type"] != "BusWorking"]
    for c in bus["components"]:
        if c["type"] == "BusSound":
            c.update(BUS_SOUND)
    bus["components"] += [
        {"type": "checkparking", "parkingbar": "/Canvas/ParkingBarFrame/ParkingBar",
         "controls": "/Canvas/VehicleUiControls", "gamecond": "/Result#GameCompleteScript",
         "campos": "/Cameras#CameraController", "controllers": "/GameControl#GameControl"}]
    seated = [{"template": "HumanoidRig", "name": "Seated%d" % i, "active": False,
               "position": [0.5 - i % 2, 0.6, -2.6 + 1.2 * (i // 2)]} for i in range(3)]
    bus["children"] = bus.get("children", []) + [
        {"name": "Passenger", "children": seated},
        # Where the walkers head: beside the front door.
        {"name": "DoorPoint", "tag": "door", "position": [1.4, 0, -4.3]}]
    return bus


def practice_vehicles(gameplay):
    """The gameplay scene's vehicle manager and cab controls with the practice bus alone,
    started at this scene's marker."""
    vehicles = dict(gameplay)
    vehicles["components"] = [dict(c) for c in gameplay["components"]]
    for c in vehicles["components"]:
        if c["type"] == "VehicleManager":
            c["levels"] = c["challengeModelevels"] = "/PracticeMarkers"
    vehicles["children"] = [practice_bus()]
    return vehicles


def scene():
    shared = {n["name"]: n for n in gameplay_scene()["nodes"]}
    canvas = dict(shared["Canvas"])
    canvas["children"] = [c for c in canvas["children"] if c["name"] not in NOT_ON_CANVAS]
    for c in canvas["children"]:
        if c["name"] == "ObjectiveDialoge":
            c["active"] = True
            # The typist writes its message after whatever the text already holds, so the
            # practice's own words go to the typist and the text starts empty.
            body = c["children"][0]["children"][1]["components"]
            body[1]["text"] = ""
            body[2]["message"] = (
                "Park in the marked bay: three passengers board and pay. Then park in the final bay.")
    practice = {
        "Cameras": cameras(),
        "Vehicles": practice_vehicles(shared["Vehicles"]),
        "Canvas": canvas,
    }
    nodes = []
    for n in gameplay_scene()["nodes"]:
        if n["name"] == "Cameras":
            nodes += [level(), {"name": "PracticeMarkers", "children": [{"name": "Level%d" % i, "children": [
                {"name": "Start", "position": [LANE, 0.3, 0]}]} for i in range(1, 11)]}]
        if n["name"] not in LEAVE_OUT:
            nodes.append(practice.get(n["name"], n))
    return {"name": "ParkingPractice",
            "environment": {"sky": [0.45, 0.68, 0.92], "fog": {"start": 120, "end": 380}},
            "nodes": nodes}


if __name__ == "__main__":
    write_or_check("ParkingPractice", scene(), __file__)
