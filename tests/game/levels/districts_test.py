"""The districts' placement, over every shipped level: nothing solid stands on a road, side
roads included, nor on the pavement of a bend, where a bus cutting the corner would meet it;
the station's hall and the fuel station's shop stand behind the pavement with nothing of the
town inside them; a level crossing two districts changes at the metre it names; a wrong
district is refused."""

import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "levels"))

import levels  # noqa: E402
from blocks import LevelBuilder  # noqa: E402

# Templates with a collider that the street and the blocks behind it place.
SOLID = {"Tree", "StreetLight", "Bollard", "Hedge", "YardFence", "Container", "QuayCrane", "QuayWall", "Chimney",
         "Silo", "Building"}
ROAD_EDGE = 4.8      # the kerb's outer edge from a road's centre line
BEND_PAVEMENT = 9.8  # a bend's pavement runs this far from the centre line
PAVEMENT_EDGE = 9.8  # the pavement's outer edge from a road's centre line
# The station's hall and the fuel station's shop: their walls' size across and along the road.
HALLS = {"BusStation": (9.0, 22.0), "FuelShop": (5.0, 9.0)}


def shipped():
    for mode, table in (("easy", levels.EASY), ("challenge", levels.CHALLENGE)):
        for i, d in enumerate(table, 1):
            yield levels.description(mode, i, d)


def inside(n, x, z):
    """True when (x, z) lies within a hall's walls (see HALLS)."""
    px, _, pz = n["position"]
    a = math.radians(n.get("rotation", [0, 0, 0])[1])
    dx, dz = x - px, z - pz
    u, v = dx * math.cos(a) - dz * math.sin(a), dx * math.sin(a) + dz * math.cos(a)
    sx, sz = HALLS[n["template"]]
    return abs(u) < sx / 2 and abs(v) < sz / 2


def footprint(n):
    """The corners and middle of what a node covers on the ground (a building's box, a
    hedge's or a fence's run), or its foot."""
    x, _, z = n["position"]
    sx, _, sz = n.get("scale", [1, 1, 1])
    if n["template"] == "Container":
        sx, sz = 2.44, 12.2
    elif n["template"] in HALLS:
        sx, sz = HALLS[n["template"]]
    elif n["template"] not in ("Building", "Hedge", "YardFence", "QuayWall"):
        return [(x, z)]
    elif n["template"] != "Building":
        sx = 0.0
    a = math.radians(n.get("rotation", [0, 0, 0])[1])
    pts = [(x, z)]
    for u in (-0.5, 0.5):
        for v in (-0.5, 0.5):
            dx, dz = u * sx, v * sz
            pts.append((x + dx * math.cos(a) + dz * math.sin(a), z - dx * math.sin(a) + dz * math.cos(a)))
    return pts


class Built:
    def __init__(self, d):
        self.builder = LevelBuilder(d)
        self.level = self.builder.build()
        self.course = self.builder.course
        self.solids = []
        for group in self.level["nodes"]:
            if group.get("name") in ("Town", "Backdrop"):
                self.solids += [c for c in group["children"] if c.get("template") in SOLID]
        # The course every metre, with whether that metre is in or next to a bend.
        self.samples = []
        s = self.course.segments[0].s0
        while s <= self.course.end:
            (x, z), _ = self.course.pose(s)
            bend = any(g.s0 - 2 <= s <= g.s1 + 2 for g in self.course.curves())
            self.samples.append((x, z, bend))
            s += 1.0

    def arm_distance(self, x, z):
        """Metres from (x, z) to the nearest side road's centre line, beyond the crossing."""
        best = float("inf")
        for j in self.course.junctions():
            (cx, cz), h = self.course.pose(j.s0 + 5)
            r = (math.cos(math.radians(h)), -math.sin(math.radians(h)))
            along = (x - cx) * r[0] + (z - cz) * r[1]
            across = abs((x - cx) * r[1] - (z - cz) * r[0])
            sides = (1, -1) if j.junction == "X4" else (1,)
            if any(5 <= along * side <= 55 for side in sides):
                best = min(best, across)
        return best


class DistrictPlacement(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = [(d["name"], Built(d)) for d in shipped()]

    def test_nothing_solid_stands_on_a_road_or_in_a_bend(self):
        for name, built in self.levels:
            with self.subTest(level=name):
                self.assertTrue(built.solids, "no town was built")
                for n in built.solids:
                    for x, z in footprint(n):
                        d, bend = min((math.hypot(x - sx, z - sz), b) for sx, sz, b in built.samples)
                        where = "%s (%s) at (%.1f, %.1f)" % (n["name"], n["template"], x, z)
                        self.assertGreaterEqual(d, ROAD_EDGE, where + " stands on the road")
                        self.assertGreaterEqual(built.arm_distance(x, z), ROAD_EDGE, where + " stands on a side road")
                        if bend:
                            self.assertGreater(d, BEND_PAVEMENT, where + " stands on a bend's pavement")

    def test_the_station_hall_and_the_fuel_shop_stand_behind_the_pavement_with_room_of_their_own(self):
        for name, built in self.levels:
            with self.subTest(level=name):
                nodes = [n for g in built.level["nodes"] for n in [g] + g.get("children", [])]
                halls = [n for n in nodes if n.get("template") in HALLS]
                kinds = sorted(n["template"] for n in halls)
                # Every pump has its shop, the generated ones and the first levels' own.
                pumps = [n for n in nodes if n.get("template") == "Pump"]
                self.assertEqual(kinds, ["BusStation"] + ["FuelShop"] * len(pumps))
                station = next(n for n in nodes if n.get("name") == "Station")
                hall = next(n for n in halls if n["template"] == "BusStation")
                self.assertLess(math.dist(hall["position"][::2], station["position"][::2]), 16.0,
                                "the hall stands by the station bay")
                for n in halls:
                    for x, z in footprint(n):
                        where = "%s at (%.1f, %.1f)" % (n["name"], x, z)
                        d = min(math.hypot(x - sx, z - sz) for sx, sz, _ in built.samples)
                        self.assertGreaterEqual(d, PAVEMENT_EDGE, where + " stands on the road or its pavement")
                        self.assertGreaterEqual(built.arm_distance(x, z), PAVEMENT_EDGE, where + " stands by a side road")
                    for other in built.solids:
                        for x, z in footprint(other):
                            self.assertFalse(inside(n, x, z), "%s (%s) stands inside %s" %
                                             (other["name"], other["template"], n["name"]))

    def test_a_level_crossing_two_districts_changes_where_it_says(self):
        d = dict(next(shipped()), district=["suburbs", 150, "centre"], look=0)
        town = next(g for g in Built(d).level["nodes"] if g.get("name") == "Town")["children"]
        builder = LevelBuilder(d)
        roofs, offices = [], []
        for n in town:
            if n.get("template") not in ("PitchedRoof", "Building"):
                continue
            x, _, z = n["position"]
            s = min((abs(builder.course.pose(t)[0][0] - x) + abs(builder.course.pose(t)[0][1] - z), t)
                    for t in range(-60, 380, 2))[1]
            material = n.get("overrides", {}).get("Body#MeshRenderer", {}).get("material")
            if n["template"] == "PitchedRoof":
                roofs.append(s)
            elif material == "facade_office":
                offices.append(s)
        self.assertTrue(roofs and offices)
        self.assertLess(max(roofs), 160, "a suburban house past the change")
        self.assertGreater(min(offices), 140, "an office before the change")

    def test_a_wrong_district_is_refused_with_the_level_and_the_choices(self):
        for bad in ("downtown", ["suburbs", 100], ["suburbs", 100, "moon"]):
            with self.subTest(district=bad):
                d = dict(next(shipped()), district=bad)
                with self.assertRaises(ValueError) as caught:
                    LevelBuilder(d).build()
                self.assertIn("easy/01", str(caught.exception))
                self.assertIn("harbour", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
