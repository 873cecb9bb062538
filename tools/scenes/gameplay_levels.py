"""The levels of both modes in the gameplay scene. Each level root holds its ground and a
LevelContent that builds the level from its file in assets/levels when LevelManager
activates it; the start markers stand where the files put the bus."""

import json
import os

LEVELS = 10
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GROUND = 2000


def _mode(name):
    return "easy" if name.startswith("Easy") else "challenge"


def level_file(mode, index):
    with open(os.path.join(ROOT, "assets", "levels", mode, "%02d.json" % index), encoding="utf-8") as f:
        return json.load(f)


def first_level_blocks(easy):
    """The road blocks of a mode's first level, in the bus's lane (x = 2.2). Ahead of the
    start: a checkpoint, then the bays, then water past the final stop. Behind it (the bus
    backs into them): the fuel pump and a respawn zone; the challenge level has a waiting
    passenger between them instead of the respawn zone."""
    blocks = [
        {"template": "CheckPoint", "name": "CheckPoint", "position": [0, 0, -25]},
        {"template": "Water", "name": "Water", "position": [2.2, 0, -215], "scale": [9, 1, 10]},
        {"template": "Pump", "name": "Pump", "position": [2.8, 0, 18], "rotation": [0, 180, 0]},
        {"template": "Rain", "name": "Rain", "position": [0, 0, -120], "scale": [1, 1, 40]},
        {"template": "Hurdle", "name": "Hurdle", "position": [2.2, 0, -135]},
    ]
    if easy:
        blocks.append({"template": "BusRespawn", "name": "RespawnZone", "position": [0, 0, 48]})
    else:
        blocks.append({"template": "PathPassenger", "name": "Pedestrian", "position": [2.2, 0, 40],
                       "rotation": [0, 90, 0]})
    return blocks


def level(name, index, color):
    """A level's root (inactive until LevelManager picks it): the ground, and the level's
    file, built when the root is first activated."""
    mode = _mode(name)
    markers = "/%sMarkers/Level%d/Start" % ("Easy" if mode == "easy" else "Challenge", index)
    components = [{"type": "LevelContent", "file": "%s/%02d" % (mode, index), "start": markers, "buses": "/Vehicles"}]
    return {"name": name, "active": False, "components": components, "children": [
        {"name": "Ground", "scale": [GROUND, 1, GROUND],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": color, "cast_shadows": False},
                        {"type": "PlaneCollider"}]}]}


def levels_min():
    """The easy levels' fuel in minutes, level 1 first, as their files give it."""
    return [level_file("easy", i).get("fuel_minutes", 5) for i in range(1, LEVELS + 1)]


def markers(name, offset_x=None):
    """The start markers of a mode's levels: /EasyMarkers/LevelN/Start, where the file puts the bus."""
    mode = "easy" if name.startswith("Easy") else "challenge"
    out = []
    for i in range(1, LEVELS + 1):
        start = level_file(mode, i)["start"]
        marker = {"name": "Start", "position": start["position"]}
        if start.get("heading"):
            marker["rotation"] = [0, start["heading"], 0]
        out.append({"name": "Level%d" % i, "children": [marker]})
    return {"name": name, "children": out}
