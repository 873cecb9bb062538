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


def level(name, index, color):
    """A level's root (inactive until LevelManager picks it): the ground, and the level's
    file, built when the root is first activated."""
    mode = _mode(name)
    markers = "/%sMarkers/Level%d/Start" % ("Easy" if mode == "easy" else "Challenge", index)
    components = [{"type": "LevelContent", "file": "%s/%02d" % (mode, index), "start": markers, "buses": "/Vehicles"}]
    fuel = level_file(mode, index).get("fuel_minutes")
    if fuel is not None:
        # The countdown takes an easy level's supply from its root.
        components.append({"type": "LevelFuel", "minutes": fuel})
    return {"name": name, "active": False, "components": components, "children": [
        {"name": "Ground", "scale": [GROUND, 1, GROUND],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": color, "material": "grass",
                         "cast_shadows": False},
                        {"type": "PlaneCollider"}]}]}


def levels_min():
    """The easy levels' fuel in minutes, level 1 first, as their files give it."""
    return [level_file("easy", i).get("fuel_minutes", 5) for i in range(1, LEVELS + 1)]


def markers(name):
    """The start markers of a mode's levels: /EasyMarkers/LevelN/Start, where the file puts the bus."""
    mode = _mode(name)
    out = []
    for i in range(1, LEVELS + 1):
        start = level_file(mode, i)["start"]
        marker = {"name": "Start", "position": start["position"]}
        if start.get("heading"):
            marker["rotation"] = [0, start["heading"], 0]
        out.append({"name": "Level%d" % i, "children": [marker]})
    return {"name": name, "children": out}
