"""What the harder levels add, over every shipped level: cars that cross the bus's way stop for
their own lights, and only there; the tighter bays still take every bus; people cross where
they have a clear way over, and a crossing where none could be is refused."""

import json
import math
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "levels"))
sys.path.insert(0, str(ROOT / "tools" / "templates"))

import challenge  # noqa: E402
import levels  # noqa: E402
from blocks import LevelBuilder  # noqa: E402
from bus_models import MODELS  # noqa: E402

SOLID = {"Tree", "StreetLight", "Bollard", "Hedge", "YardFence", "Container", "Building", "BusShelter", "BusStopSign"}


def shipped():
    for mode, table in (("easy", levels.EASY), ("challenge", levels.CHALLENGE)):
        for i, d in enumerate(table, 1):
            yield levels.description(mode, i, d)


def top(level, name):
    return next((n for n in level["nodes"] if n.get("name") == name), None)


def flat(p):
    return (p[0], p[2])


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


class Built:
    def __init__(self, d):
        self.d = d
        self.builder = LevelBuilder(d)
        self.level = self.builder.build()


class Levels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.built = [Built(d) for d in shipped()]

    def test_cars_crossing_the_bus_s_way_stand_for_their_own_lights_short_of_the_junction(self):
        crossing_levels = 0
        for b in self.built:
            if not b.d.get("through_traffic"):
                continue
            crossing_levels += 1
            traffic = top(b.level, "Traffic")["children"]
            paths = {n["name"]: n for n in traffic if "children" in n}
            for j, seg in enumerate(b.builder.course.junctions(), 1):
                if seg.junction != "X4":
                    continue
                centre = flat(b.builder.at(seg.s0 + 5)[0])
                cars = [n for n in traffic if n.get("template") == "TrafficCar" and n["name"].startswith("J%dCar" % j)]
                self.assertTrue(cars, "%s: no cars at junction %d" % (b.d["name"], j))
                for car in cars:
                    where = "%s %s" % (b.d["name"], car["name"])
                    over = car["overrides"]
                    self.assertEqual(over["#checkSignals"], {"wait_on_yellow": True}, where)
                    pts = [flat(p["position"]) for p in paths[car["name"] + "Path"]["children"]]
                    # Its loop runs over the junction, across the bus's way.
                    self.assertTrue(any(dist(p, centre) < 6 for p in pts), where + " never crosses")
                    events = over["#PathMover"]["events"]
                    self.assertEqual(sorted(e["arg"] for e in events),
                                     ["/Junction%d/Pole1" % j, "/Junction%d/Pole3" % j], where)
                    for e in events:
                        self.assertEqual((e["target"], e["call"]), ("/Traffic/%s#checkSignals" % car["name"], "CheckSig"))
                        at, nxt = pts[e["index"]], pts[(e["index"] + 1) % len(pts)]
                        # Standing short of the stop line (8.5 m out), headed into the junction.
                        self.assertAlmostEqual(dist(at, centre), math.hypot(challenge.STOP_AT, 2.2), delta=0.05, msg=where)
                        self.assertLess(dist(nxt, centre), dist(at, centre), where)
                    # No car drives into the water at the end of a side road.
                    for zone in b.level["nodes"]:
                        if zone.get("template") == "Water":
                            self.assertTrue(all(dist(p, flat(zone["position"])) > 7.5 for p in pts), where + " drives into water")
        self.assertEqual(crossing_levels, 10)

    def test_a_tight_bay_takes_every_bus_but_leaves_less_room_than_an_ordinary_one(self):
        bay = json.loads((ROOT / "assets" / "templates" / "StationBay.json").read_text())
        ordinary = [(c["position"][0], c["position"][2], c["components"][0]["size"][0]) for c in bay["children"][1]["children"]]
        x, z = challenge.TIGHT_SPOTS
        edge = challenge.TIGHT_CORNER
        for model in MODELS:
            body = json.loads((ROOT / "assets" / "templates" / (model["template"] + ".json")).read_text())
            boxes = [c for c in body["components"] if c["type"] == "BoxCollider"]
            def room(cx, cz, e):
                """How far the bus may stand off the bay's centre (sideways, along) and still
                cover the corner at (cx, cz), through whichever of its boxes reaches it."""
                best = (-1.0, -1.0)
                for b in boxes:
                    (w, _, l), (_, _, c) = b["size"], b["center"]
                    side = w / 2 + e / 2 - abs(cx)
                    along = l / 2 + e / 2 - abs(cz - c)
                    best = max(best, (min(side, along), min(side, along)))
                return best[0]
            tight = min(room(sx * x, sz * z, edge) for sx in (-1, 1) for sz in (-1, 1))
            loose = min(room(cx, cz, e) for cx, cz, e in ordinary)
            with self.subTest(bus=model["label"]):
                self.assertGreaterEqual(tight, 0.3, "no room to park")
                self.assertLess(tight, loose - 0.15, "no tighter than an ordinary bay")
        for b in self.built:
            station, final = top(b.level, "Bays")["children"]
            tight = bool(b.d.get("tight_bays"))
            with self.subTest(level=b.d["name"]):
                self.assertEqual(bool(final.get("overrides")), tight)
                # Between parked cars, the gap is the station's test. (The station's overrides
                # also dress its waiting people.)
                self.assertEqual("Corners/park1" in station.get("overrides", {}),
                                 tight and not b.d.get("station_between_cars"))

    def test_people_cross_kerb_to_kerb_with_nothing_solid_in_their_way(self):
        walkers = 0
        for b in self.built:
            crossings = top(b.level, "Crossings")
            if not crossings:
                continue
            solids = [n for n in top(b.level, "Town")["children"] if n.get("template") in SOLID]
            for c in crossings["children"]:
                for n in c["children"]:
                    if "components" not in n or n["components"][0]["type"] != "CrossingWalker":
                        continue
                    walkers += 1
                    where = "%s %s/%s" % (b.d["name"], c["name"], n["name"])
                    self.assertEqual(n["tag"], "passenger", where)
                    way_name = n["components"][0]["way"].rsplit("/", 1)[-1]
                    way = next(w for w in c["children"] if w["name"] == way_name)
                    us = [p["position"][0] for p in way["children"]]
                    self.assertLess(us[0], -4.8, where)
                    self.assertGreater(us[-1], 4.8, where)
                    pos, h = c["position"], c["rotation"][1]
                    a = math.radians(h)
                    world = [(pos[0] + p["position"][0] * math.cos(a) + p["position"][2] * math.sin(a),
                              pos[2] - p["position"][0] * math.sin(a) + p["position"][2] * math.cos(a)) for p in way["children"]]
                    for s in solids:
                        q = flat(s["position"])
                        for p0, p1 in zip(world, world[1:]):
                            t = max(0.0, min(1.0, ((q[0] - p0[0]) * (p1[0] - p0[0]) + (q[1] - p0[1]) * (p1[1] - p0[1]))
                                             / max(dist(p0, p1) ** 2, 1e-9)))
                            near = (p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1]))
                            self.assertGreater(dist(near, q), 1.2, "%s: %s stands in the way" % (where, s["name"]))
        self.assertGreater(walkers, 30)

    def test_a_crossing_where_nobody_could_cross_is_refused(self):
        d = next(x for x in shipped() if x["name"] == "challenge/01")
        junction = next(s for s in LevelBuilder(d).course.segments if s.kind == "junction")
        cases = [
            ("on a junction", junction.s0 + 5, "plain straight road"),
            ("in a bend", next(s for s in LevelBuilder(d).course.segments if s.kind == "curve").s0 + 10, "plain straight road"),
            ("at the station", d["station"] + 10, "of the station"),
            ("at the final bay", d["final"] - 20, "of the final bay"),
        ]
        for what, s, says in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError) as caught:
                    LevelBuilder(dict(d, crossings=[s])).build()
                self.assertIn("challenge/01", str(caught.exception))
                self.assertIn(says, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
