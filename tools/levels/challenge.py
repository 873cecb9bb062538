"""What a harder level adds to its description's road:

- "crossings": distances along the course of zebra crossings, stripes over the road, a
  beacon on either pavement and people walking to and fro over it (CrossingWalker); they
  step out when the bus is far enough off to stop, and the bus must wait while they cross.
  "walkers" says how many people use each crossing (two when left out).
- "through_traffic": at every crossroads the side-road cars drive straight across the
  junction instead of turning back short of it, and wait for their own green (the bus's
  light is red then); the bus may meet them when it comes in on the last of its green.
- "tight_bays": the bays' corner markers are smaller and sit nearer the bus's outline, and
  the painted box is narrower: the bus must stand straighter and nearer the middle.

Local coordinates of a crossing: `u` metres to the right of the course, `v` along it."""

import math

import crowds
from course import LANE, forward, right
from pieces import _box, _mesh, _solid, r2

WHITE = (0.93, 0.93, 0.88, 1)
ROAD_HALF = 4.5        # the asphalt's edge; the kerb runs on to 4.8
KERB_TOP = 0.12
STRIPES = 9            # half a metre wide with half a metre between, across the whole road
STRIPE_LENGTH = 3.0
BEACON_U = 5.3
# Walkers' places along the crossing, and how each times its crossings.
WALKER_V = (-0.7, 0.7, 0.0)
KEEP_CLEAR = 25.0      # metres from a bay or the pump to a crossing


def _crossing_fits(b, s):
    d = b.d
    for seg in b.course.segments:
        if seg.s1 > s - 8 and seg.s0 < s + 8 and not (seg.kind == "straight" or (seg.kind == "piece" and seg.piece.plain)):
            raise ValueError("%s: the crossing at s = %.0f needs plain straight road 8 m either side (a %s is there)"
                             % (d["name"], s, seg.junction or seg.kind))
    stops = [("the station", d["station"]), ("the final bay", d["final"])] + ([("the pump", d["pump"])] if "pump" in d else [])
    for what, at in stops:
        if abs(at - s) < KEEP_CLEAR:
            raise ValueError("%s: the crossing at s = %.0f is within %.0f m of %s" % (d["name"], s, KEEP_CLEAR, what))


def beacon(name, u, v):
    """A black-and-white pole with an amber globe on top."""
    bands = [{"name": "Band%d" % k, "position": [0, r2(0.25 + 0.5 * k), 0], "scale": [0.11, 0.5, 0.11],
              "components": [_mesh("cylinder", (0.08, 0.08, 0.09, 1) if k % 2 == 0 else (0.95, 0.95, 0.92, 1))]}
             for k in range(5)]
    globe = {"name": "Globe", "position": [0, 2.72, 0], "scale": [0.4, 0.4, 0.4],
             "components": [_mesh("sphere", (1.0, 0.62, 0.12, 1), emissive=(2.2, 1.1, 0.15))]}
    return {"name": name, "position": [r2(u), KERB_TOP, r2(v)], "components": [_solid((0.2, 2.9, 0.2), (0, 1.45, 0))],
            "children": bands + [globe]}


def walker(name, way, k, look, level_path):
    body = {k2[len("Body/"):]: v for k2, v in look.items() if k2.startswith("Body/")}
    rig = {"template": "HumanoidRig", "name": "Body", "scale": look["Body"]["scale"], "overrides": body}
    shadow = {"name": "ContactShadow", "position": [0, 0.03, 0], "scale": [0.9, 1, 0.9],
              "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "contact_shadow", "color": [0, 0, 0, 1],
                              "transparency": 0.4, "cast_shadows": False}]}
    return {"name": name, "tag": "passenger", "position": list(way[0 if k % 2 == 0 else -1]),
            "components": [
                {"type": "CrossingWalker", "way": level_path, "speed": r2(1.2 + 0.1 * (k % 3)),
                 "wait": r2(5.0 + 2.5 * k), "first_wait": r2(1.0 + 3.0 * k), "start_far": k % 2 == 1},
                {"type": "BoxCollider", "is_trigger": True, "center": [0, 0.9, 0], "size": [0.6, 1.8, 0.6]}],
            "children": [rig, shadow]}


def crossings(b):
    """The level's zebra crossings and their walkers, under one node "Crossings"."""
    d = b.d
    out = []
    for c, s in enumerate(d.get("crossings", ()), 1):
        _crossing_fits(b, s)
        b.exclude(s - 4, s + 4)
        p, h = b.at(s)
        name = "Crossing%d" % c
        kids = []
        for i in range(STRIPES):
            u = (i - (STRIPES - 1) / 2) * 1.0
            kids.append(_box("Stripe%d" % (i + 1), (u, 0.027, 0), (0.5, 0.02, STRIPE_LENGTH), WHITE, shadows=False))
        # Give-way dashes across each lane, short of the stripes.
        for side in (1, -1):
            for k in range(4):
                u = side * (0.6 + 1.05 * k)
                kids.append(_box("GiveWay%s%d" % ("R" if side > 0 else "L", k + 1), (u, 0.027, -side * 2.6),
                                 (0.6, 0.02, 0.2), WHITE, shadows=False))
        kids += [beacon("BeaconR", BEACON_U, -1.95), beacon("BeaconL", -BEACON_U, 1.95)]
        for k in range(d.get("walkers", 2)):
            v = WALKER_V[k % len(WALKER_V)]
            spots = [(-6.4, KERB_TOP), (-4.95, KERB_TOP), (-4.55, 0.0), (4.55, 0.0), (4.95, KERB_TOP), (6.4, KERB_TOP)]
            way_name = "Way%d" % (k + 1)
            kids.append({"name": way_name, "children": [{"name": "P%d" % i, "position": [u, y, v]}
                                                         for i, (u, y) in enumerate(spots)]})
            world_way = [[r2(q) for q in b.at(s + v, u, y)[0]] for u, y in spots]
            kids.append(walker("Walker%d" % (k + 1), world_way, k, crowds.walker_looks(d, c, k),
                               "/Crossings/%s/%s" % (name, way_name)))
        out.append({"name": name, "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(h), 0], "children": kids})
    return [{"name": "Crossings", "children": out}] if out else []


# -- traffic across the bus's way --------------------------------------------------------

ARM_END = 51.0     # where the cars turn about, metres out from the junction's centre
WATER_END = 34.0   # ... on a side road that runs into water
STOP_AT = 12.0     # where a car stands for its light, its centre short of the stop line
# The poles of a crossroads by the approach they face: the bus's own (0) comes along the
# course; 1 from the right-hand side road, 3 from the left-hand one.
POLE_RIGHT, POLE_LEFT = 1, 3


def _local(p, h, x, z):
    """Junction-local (x right of the course, z back toward its start) as a world point."""
    r, f = right(h), forward(h)
    return (round(p[0] + r[0] * x - f[0] * z, 2), 0, round(p[2] + r[1] * x - f[1] * z, 2))


def through_loop(p, h, right_end=ARM_END, left_end=ARM_END):
    """Points of a loop straight over the crossroads: in along the right-hand side road, across,
    out to the end of the left-hand one, about, and back across; with the index of each stop."""
    pts, stops = [], {}
    def run(x0, x1, z, pole):
        step = -1 if x1 < x0 else 1
        xs = [x0 + step * 10 * k for k in range(int(abs(x1 - x0) // 10) + 1)]
        if xs[-1] != x1:
            xs.append(x1)
        # Standing short of the light, then over the junction in two strides.
        near = [x for x in xs if step * x < -STOP_AT] + [-step * STOP_AT]
        far = [step * 5.0, step * STOP_AT] + [x for x in xs if step * x > STOP_AT]
        for x in near:
            pts.append(_local(p, h, x, z))
        stops[len(pts) - 1] = pole
        for x in [-step * 5.0] + far:
            pts.append(_local(p, h, x, z))
    def about(x, z_from, outward):
        for i in range(1, 6):
            t = math.pi * i / 6
            pts.append(_local(p, h, x + outward * LANE * math.sin(t), z_from * math.cos(t)))
    run(right_end, -left_end, -LANE, POLE_RIGHT)
    about(-left_end, -LANE, -1)
    run(-left_end, right_end, LANE, POLE_LEFT)
    about(right_end, LANE, 1)
    return pts, stops


def through_traffic(b, j, p, h):
    """The cars of crossroads `j` on a loop over it, each stopping for its light (see cars_on)."""
    water = b.d.get("water_arm")
    loop, stops = through_loop(p, h, *(WATER_END if water == (j, side) else ARM_END for side in (1, -1)))
    out = b.cars_on([loop], "J%d" % j, "Traffic", j * 7)
    paths = {n["name"]: n for n in out if "children" in n}
    for car in out:
        if car.get("template") != "TrafficCar":
            continue
        path = [tuple(q["position"]) for q in paths[car["name"] + "Path"]["children"]]
        events = []
        for i, pole in sorted(stops.items()):
            events.append({"index": path.index(loop[i]), "target": "/Traffic/%s#checkSignals" % car["name"],
                           "call": "CheckSig", "arg": "/Junction%d/Pole%d" % (j, pole)})
        car["overrides"]["#PathMover"]["events"] = sorted(events, key=lambda e: e["index"])
        car["overrides"]["#checkSignals"] = {"wait_on_yellow": True}
    return out


# -- tighter bays ----------------------------------------------------------------------

TIGHT_CORNER = 0.6              # the corner triggers' edge (1 m in an ordinary bay)
TIGHT_SPOTS = (1.0, 4.3)        # their places across and along the bay (0.9 and 4.2)
TIGHT_LINES = 1.55              # the painted sides (1.7)


def bay_overrides(d, station):
    """Overrides that tighten a bay of this level (the station, or the final bay), or none. A
    station between parked cars keeps its corners: the gap is its test."""
    if not d.get("tight_bays") or (station and d.get("station_between_cars")):
        return {}
    x, z = TIGHT_SPOTS
    over = {}
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)), 1):
        over["Corners/park%d" % i] = {"position": [sx * x, 1.0, sz * z]}
        over["Corners/park%d#BoxCollider" % i] = {"size": [TIGHT_CORNER] * 3}
    over["Markers/LineLeft"] = {"position": [-TIGHT_LINES, 0.02, 0]}
    over["Markers/LineRight"] = {"position": [TIGHT_LINES, 0.02, 0]}
    over["Markers/LineRear"] = {"scale": [2 * TIGHT_LINES + 0.15, 0.02, 0.15]}
    return {"overrides": over}
