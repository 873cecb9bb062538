#!/usr/bin/env python3
"""Writes assets/templates/StationBay.json and FinalBay.json: a bay the bus parks in facing
-Z (child 0 the painted box and the stop sign at its end, child 1 the four corner triggers, the direction
zone) and, at the station, one group of waiting passengers per bus, each figure with its
own path from its waiting spot through the front door (right side, near the front) to a
seat. Run it after changing the layout below."""

import json
import pathlib
import sys
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import emit, marked  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
from bus_models import MODELS

FIGURES = 4         # per group; the mission calls three or more of them
CORNER = 1.0        # corner trigger edge; the bus must cover all four at once


def trigger(size):
    return {"type": "BoxCollider", "is_trigger": True, "size": list(size)}


def box(name, pos, scale, color):
    return {"name": name, "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": "box", "color": list(color), "cast_shadows": False}]}


# The painted box is the bay itself: its sides, its rear line and the red bar across its end
# lie where the bus must stand (the longest bus, 11 m, fills it; the corners lie inside it).
BAY_HALF_WIDTH = 1.7
BAY_HALF_LENGTH = 5.6
KERB = 2.3          # the kerb's edge, right of the bay's middle
YELLOW = (0.95, 0.78, 0.1, 1)
STOP_RED = (0.9, 0.12, 0.1, 1)


def markers():
    end = -BAY_HALF_LENGTH
    # The bar runs on to the kerb, so its end shows beside a bus's nose.
    bar_left, bar_right = -BAY_HALF_WIDTH - 0.075, KERB
    sign = {"name": "StopSign", "position": [2.9, 3.25, end], "rotation": [90, 0, 0], "scale": [0.95, 0.06, 0.95],
            "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": list(STOP_RED),
                            "emissive": [0.55, 0.05, 0.03], "cast_shadows": False}]}
    band = box("StopBand", (2.9, 3.25, end + 0.04), (0.62, 0.16, 0.02), (1, 1, 1, 1))
    band["components"][0]["emissive"] = [0.6, 0.6, 0.6]
    post = box("StopPost", (2.9, 1.4, end - 0.06), (0.1, 2.8, 0.1), (0.3, 0.3, 0.32, 1))
    # Where to stop, seen from the chase camera as the bus comes in: the bar on the road is
    # under the bus's nose by then, so a "go no further" disc stands on the kerb at its end,
    # beside the bus and above its roof line.
    post["components"].append({"type": "BoxCollider", "size": [1.0, 1.0, 1.0]})
    return {"name": "Markers", "children": [
        box("LineLeft", (-BAY_HALF_WIDTH, 0.02, 0), (0.15, 0.02, 2 * BAY_HALF_LENGTH), YELLOW),
        box("LineRight", (BAY_HALF_WIDTH, 0.02, 0), (0.15, 0.02, 2 * BAY_HALF_LENGTH), YELLOW),
        box("LineRear", (0, 0.02, BAY_HALF_LENGTH), (2 * BAY_HALF_WIDTH + 0.15, 0.02, 0.15), YELLOW),
        box("LineEnd", ((bar_left + bar_right) / 2, 0.025, end), (bar_right - bar_left, 0.03, 0.45), STOP_RED),
        post, sign, band,
    ]}


def corners():
    spots = [(-0.9, -4.2), (0.9, -4.2), (-0.9, 4.2), (0.9, 4.2)]
    # Each trigger's parent's parent is the bay: the mission finds the bay that way.
    return {"name": "Corners", "children": [
        {"name": "park%d" % (i + 1), "tag": "park%d" % (i + 1), "position": [x, 1.0, z],
         "components": [trigger((CORNER, CORNER, CORNER))]}
        for i, (x, z) in enumerate(spots)]}


def direction():
    return {"name": "Direction", "tag": "checkdirection", "position": [0, 1.5, 6],
            "components": [trigger((8, 3, 30))]}


# What tells waiting people apart: skin, hair and its style, the clothes' cut and colours,
# and build (breadth, height; the last two are a teenager and a child).
SKIN = ((0.93, 0.76, 0.62), (0.78, 0.57, 0.42), (0.55, 0.38, 0.26), (0.98, 0.84, 0.72), (0.4, 0.27, 0.18))
HAIR = ((0.25, 0.16, 0.1), (0.08, 0.07, 0.06), (0.75, 0.6, 0.3), (0.55, 0.25, 0.12), (0.7, 0.7, 0.68),
        (0.16, 0.12, 0.1), (0.36, 0.2, 0.12))
TOPS = ((0.22, 0.45, 0.78), (0.85, 0.25, 0.2), (0.3, 0.6, 0.35), (0.95, 0.8, 0.3), (0.55, 0.3, 0.6), (0.9, 0.9, 0.88),
        (0.2, 0.2, 0.24))
LEGS = ((0.2, 0.22, 0.3), (0.12, 0.12, 0.14), (0.45, 0.38, 0.3), (0.3, 0.35, 0.55), (0.6, 0.55, 0.45))
SHOES = ((0.12, 0.1, 0.09), (0.85, 0.85, 0.82), (0.45, 0.28, 0.16), (0.2, 0.3, 0.55))
BUILDS = ((1.0, 1.0), (1.08, 1.04), (0.93, 0.97), (1.02, 1.1), (0.97, 0.93), (1.12, 1.0), (0.88, 0.86), (0.78, 0.7))
# The pieces of the People model each joint may wear (the first is the rig's own).
HAIR_STYLES = ("HairShort", "HairLong", "HairBun", "Cap", "HairCurly", "HairPony")
HEADS = ("Head", "HeadRound")
CHESTS = ("Chest", "ChestJacket", "ChestHoodie", "ChestBroad", "Chest")
WAISTS = ("Waist", "Waist", "Belly")

RIG = "Body/Hips/"
CHEST = RIG + "Spine/Chest/"
HEAD = CHEST + "Neck/Head/"
SIDES = ("Left", "Right")
ARM = CHEST + "{0}UpperArm/"
HAND_PARTS = [ARM + "{0}LowerArm/{0}Hand/{0}HandMesh", ARM + "{0}LowerArm/{0}Hand/{0}Fingers/{0}FingersMesh"]
LOWER_ARM = ARM + "{0}LowerArm/{0}LowerArmMesh"
UPPER_LEG = RIG + "{0}UpperLeg/{0}UpperLegMesh"
LOWER_LEG = RIG + "{0}UpperLeg/{0}LowerLeg/{0}LowerLegMesh"
FOOT = RIG + "{0}UpperLeg/{0}LowerLeg/{0}Foot/{0}FootMesh"


def sides(*paths):
    return [path.format(s) for path in paths for s in SIDES]


def looks(n):
    """The n-th waiting person's looks, as overrides of the figure's rig: no two of a group
    alike (the lists' lengths are mostly prime to each other, so the mix runs long before it
    repeats)."""
    def dress(paths, colour, piece=None):
        for path in paths:
            o = {"color": [colour[0], colour[1], colour[2], 1]}
            if piece:
                o["mesh"] = "People/" + piece
            out[path + "#MeshRenderer"] = o

    out = {}
    skin = SKIN[(n * 2) % len(SKIN)]
    top = TOPS[(n * 3 + 1) % len(TOPS)]
    legs = LEGS[(n * 2 + 1) % len(LEGS)]
    skirt = n % 3 == 1
    long_sleeves = n % 4 != 0
    dress([HEAD + "HeadMesh"], skin, HEADS[(n // 2) % len(HEADS)])
    dress([CHEST + "Neck/NeckMesh"] + sides(*HAND_PARTS), skin)
    dress([HEAD + "HairMesh"], HAIR[(n * 3) % len(HAIR)], HAIR_STYLES[(n * 5 + 1) % len(HAIR_STYLES)])
    dress([CHEST + "ChestMesh"], top, CHESTS[(n * 2) % len(CHESTS)])
    dress([RIG + "Spine/SpineMesh"], top, WAISTS[n % len(WAISTS)])
    dress(sides(ARM + "{0}UpperArmMesh"), top)
    dress(sides(LOWER_ARM), top if long_sleeves else skin)
    dress([RIG + "HipsMesh"], legs, "Skirt" if skirt else "Hips")
    dress(sides(UPPER_LEG, LOWER_LEG), skin if skirt else legs)
    dress(sides(FOOT), SHOES[n % len(SHOES)])
    breadth, height = BUILDS[n % len(BUILDS)]
    out["Body"] = {"scale": [breadth, height, breadth]}
    return out


def passengers():
    groups = []
    for g, model in enumerate(MODELS):
        door = model["door"]
        seats = model["seats"]
        figures = []
        for i in range(FIGURES):
            # Every group waits on the same spot of the kerb: only one of them is ever shown.
            wait = [4.0, 0, -3.5 + 1.6 * i]
            seat = seats[i % len(seats)]
            path = "/passengers/Group%d/Path%d" % (g, i)
            overrides = {"#PathMover": {"path": path}}
            overrides.update(looks(g * FIGURES + i))
            figures.append({"template": "PathPassenger", "name": "Passenger%d" % i, "position": wait,
                            "rotation": [0, 90, 0], "overrides": overrides})
            figures.append({"name": "Path%d" % i, "children": [
                {"name": "Wait", "position": wait},
                {"name": "Door", "position": [door[0], 0, door[1]]},
                {"name": "Seat", "position": [seat[0], 0.4, seat[1]]}]})
        groups.append({"name": "Group%d" % g, "active": False, "children": figures})
    return {"name": "passengers", "children": groups}


def bay(name, station):
    children = [markers(), corners(), direction()]
    if station:
        children.append(passengers())
    node = {"name": name, "children": children}
    if station:
        node["components"] = [{"type": "PassengersPAthSettig"}]
    return node


if __name__ == "__main__":
    emit({ROOT / "assets" / "templates" / (name + ".json"): json.dumps(marked(bay(name, station), __file__), indent=1) + "\n"
          for name, station in (("StationBay", True), ("FinalBay", False))}, __file__)
