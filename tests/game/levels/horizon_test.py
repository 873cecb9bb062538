"""The town reaches the fog from every road of every shipped level: round the route, past
both ends of the road and outside its bends the ground is built on (or under water) with
hardly a gap wider than a street, and the far boxes that fill it keep clear of the roads,
the water and what the street already stands there."""

import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "levels"))

import horizon  # noqa: E402
import levels  # noqa: E402
from blocks import LevelBuilder  # noqa: E402

ROAD_CLEAR = 16.0    # the least distance from a far box to a road's centre line
OPEN = 32.0          # ground further than this from anything built is bare
REACH = 220.0        # how far out from the roads the ground is looked at
WATER = ("Sea", "Pond", "Water")


def shipped():
    for mode, table in (("easy", levels.EASY), ("challenge", levels.CHALLENGE)):
        for i, d in enumerate(table, 1):
            yield levels.description(mode, i, d)


class Level:
    def __init__(self, d):
        self.name = d["name"]
        self.builder = LevelBuilder(d)
        self.level = self.builder.build()
        self.roads = horizon.Grid(self.builder.find_road_points())
        groups = {g["name"]: g for g in self.level["nodes"]}
        self.far = list(horizon.footprints(groups["Skyline"]["children"]))
        self.water = [b for n in groups["Town"]["children"] if n["name"].rstrip("0123456789") in WATER
                      for b in horizon.footprints([n])]
        self.water += [b for n in self.level["nodes"] if n.get("template") == "Water" for b in horizon.footprints([n])]
        built = [n for n in groups["Town"]["children"] + groups["Backdrop"]["children"]
                 if n.get("template") == "Building"]
        self.buildings = [b for n in built for b in horizon.footprints([n])]
        self.everything = list(horizon.footprints(self.level["nodes"]))
        self.stands = horizon.Grid([p for b in self.everything for p in horizon.outline(b)])


class FarTown(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = [Level(d) for d in shipped()]

    def test_the_far_boxes_keep_off_the_roads_the_water_and_the_street(self):
        for lv in self.levels:
            with self.subTest(level=lv.name):
                self.assertGreater(len(lv.far), 50)
                for box in lv.far:
                    for px, pz in horizon.outline(box):
                        where = "a far box at (%.0f, %.0f)" % (box[0], box[1])
                        self.assertGreaterEqual(lv.roads.nearest(px, pz, ROAD_CLEAR), ROAD_CLEAR, where + " by a road")
                        for w in lv.water:
                            self.assertFalse(horizon.inside(w, px, pz), where + " in the water")
                        for b in lv.buildings:
                            self.assertFalse(horizon.inside(b, px, pz), where + " inside a building")

    def test_no_road_looks_out_over_an_empty_plain(self):
        for lv in self.levels:
            with self.subTest(level=lv.name):
                c = lv.builder.course
                looked, bare = 0, []
                s = c.segments[0].s0 - REACH
                while s <= c.end + REACH:
                    # Past the ends the course runs on straight, so the ground there is looked at too.
                    t = min(max(s, c.segments[0].s0), c.end)
                    (x0, z0), h = c.pose(t)
                    f = (-math.sin(math.radians(h)), -math.cos(math.radians(h)))
                    for lateral in (-REACH, -150, -90, -50, 0, 50, 90, 150, REACH):
                        (x, z), _ = c.pose(t, lateral)
                        x, z = x + f[0] * (s - t), z + f[1] * (s - t)
                        if lv.roads.nearest(x, z, 40.0) < 40.0 and lateral != 0:
                            continue  # the street's own ground
                        if lv.roads.nearest(x, z, REACH) >= REACH:
                            continue  # out in the fog
                        if any(horizon.inside(w, x, z) for w in lv.water):
                            continue
                        looked += 1
                        if lv.stands.nearest(x, z, OPEN) >= OPEN:
                            bare.append("(%.0f, %.0f)" % (x, z))
                    s += 20.0
                self.assertGreater(looked, 100)
                self.assertLess(len(bare) / looked, 0.03, "bare ground at %s" % ", ".join(bare[:12]))


if __name__ == "__main__":
    unittest.main()
