#!/usr/bin/env python3
"""Writes the twenty level files, assets/levels/easy/NN.json and assets/levels/challenge/NN.json,
from the compact descriptions below (see blocks.py for what each key places).

A description: the course (straights "S<m>", curves "L<radius>:<degrees>" / "R...", junctions
"X4" with four approaches or "X3" with a side road to the right, and the pieces of pieces.py:
a roundabout "O", a hill "H<length>:<rise>", a bridge over a river "B<length>", a narrow
one-way street "N<length>", junctions where it turns left "XL"/"TL" or right "XR"/"TR", a
dual carriageway with slip roads "D<length>"), and distances along it (metres from the start marker) of the station, the final bay, the checkpoints, the pump and
the hazards, and the time of day it is played at (time="evening" or "night"; day when left
out). What harder levels add (zebra crossings, cars across the bus's way, tight bays) is
told in challenge.py. Easy levels are short and forgiving; challenge levels longer, with tighter
bends, more and faster traffic and more hazards.

Run it after changing a description: python3 tools/levels/levels.py (--check compares only)."""

import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import MARKER, emit, marked  # noqa: E402

from blocks import LevelBuilder

ROOT = pathlib.Path(__file__).resolve().parents[2]

# A careful driver's average speed (m/s) and the game seconds a level spends standing:
# parking twice, boarding, the drop-off and its ten seconds before the result.
CAREFUL_SPEED = 4.5
STANDING = 90.0


def ops(text):
    out = []
    for word in text.split():
        if word[0] == "S":
            out.append(("S", float(word[1:])))
        elif word[0] in "LR":
            r, deg = word[1:].split(":")
            out.append((word[0], float(r), float(deg)))
        else:
            out.append((word,))
    return out


# The first level of each mode keeps its first stretch as the mission's scripts know it:
# the pump just behind the start, a respawn zone (easy) or a waiting pedestrian (challenge)
# behind that, the first checkpoint 25 m ahead, rain and road works before the bend, and
# (easy) a pond straight on where the road bends right.
# Its shop stands across the road, behind the far pavement, in a gap the town keeps for it
# (`keep_clear`: from, to along the course, and the side).
FIRST_PUMP = [{"template": "Pump", "name": "Pump", "position": [2.8, 0, 18], "rotation": [0, 180, 0]},
              {"name": "PumpStop", "position": [2.2, 0, 18]},
              {"template": "FuelShop", "name": "FuelShop", "position": [-15.4, 0, 18], "rotation": [0, 180, 0]}]
FIRST_PUMP_CLEAR = [(-30, -6, -1)]

EASY = [
    dict(title="High Street", district="centre", look=0, course="S265 R40:90 S50 X4 S80",
         objective="Drive to the bus stop, stop in its yellow box and open the door; then take everyone to the final stop.", behind=65, keep_clear=FIRST_PUMP_CLEAR, station=70, final=380, fuel=5,
         checkpoints=[25, 290], rain=[(100, 140)], hurdles=[135], parked=[160, 345], obstacles=[360], open_bends=[1],
         extra=FIRST_PUMP + [
             {"template": "Water", "name": "Water", "position": [2.2, 0, -250], "scale": [16, 1, 16]},
             {"template": "BusRespawn", "name": "RespawnZone", "position": [0, 0, 48]}]),
    dict(title="Harbour Road", district="harbour", look=0, course="S180 XR S20 L40:90 S10 B84 S90", station=90, final=470,
         objective="New: traffic lights and a turn. Wait at the stop line on red, then on green turn right round the corner.",
         checkpoints=[60, 255, 440], parked=[40, 120, 460], cars=0),
    dict(title="Park Lane", time="evening", district="suburbs", look=0, course="S140 R50:45 S60 X3 S60 L50:45 S15 O S110", station=70, final=470,
         objective="New: traffic. Cars come and go on the side road: watch them at the junction and keep to your lane.",
         checkpoints=[40, 240, 420], parked=[180, 440], cars=3),
    dict(title="Mill Street", district="industrial", look=0, course="S100 X4 S120 R45:90 S50 XL S110", station=150, final=430,
         objective="New: the fuel pump. The gauge is your clock: stop at the pump and fill up before it runs dry.",
         checkpoints=[100, 290, 410], parked=[120], pump=200),
    dict(title="Station Square", district=["centre", 200, "oldtown"], look=1, course="S160 X4 S60 L35:90 S60 R35:90 S10 O S110", station=100, final=510,
         objective="New: road works. Slow down and steer round the barriers in your lane.",
         checkpoints=[60, 230, 455], hurdles=[205, 290], parked=[170, 470]),
    dict(title="River Walk", district=["harbour", 220, "centre"], look=1, sea=1, course="S200 X3 S80 R40:90 S10 B84 S90", station=120, final=470,
         objective="New: rain and water. A wet road takes longer to stop on; keep out of the river by the side road.",
         checkpoints=[80, 220, 430], water_arm=(1, 1), rain=[(150, 190), (330, 400)], parked=[60, 200]),
    dict(title="Old Town", time="night", district="oldtown", look=0, course="S120 L40:60 S60 X4 S60 R40:60 S5 N70 S5 X4 S100", station=60, final=460,
         objective="New: a broken-down car in the narrow streets. Pull out round it when the way is clear.",
         checkpoints=[40, 230, 280], hurdles=[420], obstacles=[150], parked=[240, 440], rain=[(205, 255)]),
    dict(title="Market Hill", district=["oldtown", 260, "suburbs"], look=1, course="S150 X4 S80 L40:90 S40 H200:6 S40 R50:90 S100", station=190, final=705,
         objective="New: checkpoints on a long run. Each pays cash, and off the road you start again from the last.",
         checkpoints=[80, 290, 540, 640], pump=660, rain=[(540, 600)], hurdles=[600], parked=[60, 690],
         obstacles=[150]),
    dict(title="Canal Side", time="evening", district=["industrial", 240, "harbour"], look=1, course="S5 P60 S65 R40:90 S100 X4 S80 L40:90 S140", station=220, final=520,
         objective="New: the pump comes late. Watch the gauge from the start and plan your fuel.",
         checkpoints=[60, 300, 460], water_arm=(1, -1), rain=[(280, 350)], obstacles=[450], parked=[190, 330],
         pump=480),
    dict(title="Ring Road", time="night", district=["suburbs", 300, "centre"], look=1, course="S120 X4 S80 R40:90 U100 X4 S80 D320 S30 R40:90 S140", station=150, final=950,
         objective="New: a zebra crossing and a dual carriageway. Stop for anyone crossing; leave the dual carriageway by the slip road and merge back. And all the rest at once.",
         crossings=[260], checkpoints=[60, 300, 420, 765, 900], pump=390, rain=[(250, 330)], hurdles=[400], obstacles=[910],
         parked=[120, 280, 870], water_arm=(2, 1), cars=3),
]

CHALLENGE = [
    dict(title="High Street at Rush Hour", objective="Rush hour: cars cross your way at both junctions on their green, people use two zebra crossings, and the bays are tighter.", crossings=[110, 180], district=["oldtown", 240, "centre"], look=2, course="S265 R30:90 S50 X4 S60 X4 S100", behind=65, keep_clear=FIRST_PUMP_CLEAR, station=70, final=450,
         checkpoints=[25, 270, 420], rain=[(100, 140)], hurdles=[135], parked=[160, 340], obstacles=[400],
         water_arm=(2, 1),
         extra=FIRST_PUMP + [
             {"template": "PathPassenger", "name": "Pedestrian", "position": [2.2, 0, 40], "rotation": [0, 90, 0],
              "overrides": {"#PathMover": {"path": "/PedestrianPath"}}},
             {"name": "PedestrianPath", "components": [{"type": "WaypointPath"}],
              "children": [{"name": "P0", "position": [2.2, 0, 40]}, {"name": "P1", "position": [7.5, 0, 40]}]}], cars=3, car_speed=8.0),
    dict(title="Docklands", time="evening", district="harbour", look=3, sea=1, course="S165 O S20 X4 S42.4 R30:90 S80 X4 S60 L30:90 P140 S10", station=110, final=620,
         objective="Round the docks: cars across your way at both junctions, two broken-down cars and two busy crossings.", crossings=[250, 515],
         checkpoints=[60, 230, 420, 560], pump=350, rain=[(400, 480)], hurdles=[440], obstacles=[340, 590],
         parked=[80, 235, 530], water_arm=(1, -1), cars=3, car_speed=8.5),
    dict(title="Hillside", district=["suburbs", 300, "oldtown"], look=2, course="S150 L30:90 S100 X4 S10 H130:4 S14 TR S170", station=240, final=650,
         objective="Two sets of road works, two showers and a right turn at the lights: brake early on the wet, and for people at the zebra.", crossings=[100],
         checkpoints=[80, 265, 525, 610], pump=200, rain=[(290, 360), (520, 580)], hurdles=[545, 585],
         obstacles=[185, 565], parked=[60, 255, 630], water_arm=(1, 1), cars=3, car_speed=8.5),
    dict(title="The Chicane", time="night", district=["suburbs", 250, "industrial"], look=3, course="S120 X4 S100 R30:60 S60 L30:60 S4 N72 S4 X4 S80 R30:90 S160", station=170, final=660,
         objective="A chicane of tight bends between two junctions, faster cross traffic and people crossing in the dark.", crossings=[70, 430],
         checkpoints=[50, 260, 450, 600], pump=560, rain=[(420, 490)], hurdles=[280], obstacles=[460, 620],
         parked=[130, 245, 580], water_arm=(1, 1), cars=4, car_speed=9.0),
    dict(title="Three Lights", district="centre", look=2, course="S180 X4 S85 TL S102.1 X4 S100 R30:90 S120 X4 S100", station=230, final=760,
         objective="Three junctions in a row: time the lights while cars cross on theirs, and three zebra crossings.", crossings=[130, 325, 590],
         checkpoints=[80, 350, 470, 620, 730], pump=480, rain=[(320, 400), (600, 680)], hurdles=[370, 650],
         obstacles=[190, 540, 720], parked=[100, 440, 700], water_arm=(3, -1), cars=4, car_speed=9.0),
    dict(title="Riverside Drive", time="evening", district=["harbour", 310, "industrial"], look=2, course="S220 X3 S90 R28:90 B84 S6 L28:90 S90 X4 S150", station=150, final=690,
         objective="Water by the side road, two broken-down cars and two crossings: keep your lane and your nerve.", crossings=[230, 600],
         checkpoints=[90, 260, 440, 490, 640], pump=520, rain=[(210, 280)], hurdles=[585], obstacles=[100, 620],
         parked=[60, 280, 650], water_arm=(1, 1), cars=4, car_speed=9.0),
    dict(title="Cross Town", district=["industrial", 250, "centre"], look=2, course="S150 R30:90 S80 X4 S80 L30:90 S60 O S57.4 R30:90 S130", station=90, final=700,
         objective="Across town in heavy traffic: five cars crossing at every junction, crowded zebras and the pump halfway.", crossings=[40, 395], walkers=3,
         checkpoints=[60, 220, 420, 520, 650], pump=300, rain=[(410, 460), (620, 680)], hurdles=[415],
         obstacles=[200, 535, 660], parked=[80, 320, 620], water_arm=(1, -1), cars=5, car_speed=9.5),
    dict(title="Switchback", district="oldtown", look=3, course="S200 X4 S100 L28:120 H80:2.5 R28:120 S80 X4 S150", station=120, final=690,
         objective="Hairpin bends both ways, a station squeezed between parked cars, and crowded zebra crossings.", crossings=[267, 583], walkers=3,
         checkpoints=[60, 250, 320, 520, 630], pump=500, rain=[(340, 420)], hurdles=[250, 600],
         obstacles=[200, 530, 650], parked=[40, 230, 600], station_between_cars=True, water_arm=(1, 1), cars=5,
         car_speed=9.5),
    dict(title="Night Market", time="night", district=["centre", 400, "oldtown"], look=3, course="S160 X4 S80 R30:90 S80 X4 S80 L30:90 S4 N72 S4 X4 S80 R30:90 S120", station=100, final=790,
         objective="Three junctions, seven checkpoints and three crowded crossings: a long night shift into the old town.", crossings=[155, 282, 637], walkers=3,
         checkpoints=[60, 190, 320, 420, 470, 620, 740], pump=400, rain=[(145, 220), (580, 650)], hurdles=[300, 610],
         obstacles=[180, 410, 760], parked=[80, 300, 590, 720], water_arm=(2, 1), cars=5, car_speed=10.0),
    dict(title="Grand Tour", district=["industrial", 300, "harbour"], look=3, course="S140 X4 S80 L28:90 S80 X4 S80 R28:90 S40 O S77.4 R28:90 S80 X4 U130 S10", station=170, final=870,
         objective="From the works to the docks: four junctions of fast cross traffic and three crowded crossings.", crossings=[97, 300, 738], walkers=3,
         checkpoints=[60, 280, 380, 475, 600, 720, 820], pump=590, rain=[(250, 330), (680, 750)], hurdles=[360, 700],
         obstacles=[150, 420, 800], parked=[80, 260, 480, 780], water_arm=(1, -1), cars=5, car_speed=10.0),
]


def fuel_minutes(route_length):
    """Enough for a careful driver to finish with a quarter of the tank left, in half minutes."""
    seconds = (route_length / CAREFUL_SPEED + STANDING) / 0.75
    return math.ceil(seconds / 30.0) / 2.0


def description(mode, index, d):
    d = dict(d)
    d["course"] = ops(d["course"])
    d["name"] = "%s/%02d" % (mode, index)
    d["seed"] = 1000 * (1 if mode == "easy" else 2) + index
    if mode == "challenge":
        d.setdefault("cars", 3)
        d.setdefault("car_speed", 8.0)
        d.setdefault("lights", {"greenLightDelay": 8, "YellowLightDelay": 2, "RedLightDelay": 8})
        d.setdefault("through_traffic", True)
        d.setdefault("tight_bays", True)
    else:
        d.setdefault("cars", 2)
        # A level may give more than it needs (the first is generous while players learn).
        d["fuel"] = max(d.get("fuel", 0), fuel_minutes(d["final"] - 8.0))
    return d


def levels():
    for mode, table in (("easy", EASY), ("challenge", CHALLENGE)):
        for i, d in enumerate(table, 1):
            level = LevelBuilder(description(mode, i, d)).build()
            level["objective"] = d["objective"]
            yield mode, i, level


def compact(value, depth=0):
    """JSON with one node to a line: a node's children go on lines of their own, deeper
    indented; everything else about a node stays on its line."""
    pad = " " * depth
    if isinstance(value, dict) and isinstance(value.get("children"), list) and value["children"]:
        head = {k: v for k, v in value.items() if k != "children"}
        inner = json.dumps(head, ensure_ascii=False)[:-1]
        kids = ",\n".join(compact(c, depth + 1) for c in value["children"])
        return pad + inner + (", " if head else "") + '"children": [\n' + kids + "]}"
    return pad + json.dumps(value, ensure_ascii=False)


def level_text(level):
    lines = ["{"]
    for key in (MARKER, "title", "objective", "fuel_minutes", "time", "start"):
        if key in level:
            lines.append(" %s: %s," % (json.dumps(key), json.dumps(level[key])))
    lines.append(' "nodes": [')
    lines.append(",\n".join(compact(n, 2) for n in level["nodes"]))
    lines.append(" ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def outputs():
    files = {}
    for mode, i, level in levels():
        level = marked(level, __file__)
        text = level_text(level)
        assert json.loads(text) == level
        files[ROOT / "assets" / "levels" / mode / ("%02d.json" % i)] = text
    return files


if __name__ == "__main__":
    emit(outputs(), __file__)
