"""The districts a level is set in: what stands along its street and what fills the view
behind, each district in its own buildings, street furniture and ground.

A description's "district" key names one district ("harbour"), or two and where the course
crosses from the first to the second (["suburbs", 300, "centre"]: metres from the start).
"sea" puts the harbour's water on the left (-1, the default) or the right (+1) of the street.

- centre: offices and flats over shops in an unbroken row, paved squares behind, tall
  towers on the skyline, trees in the pavement.
- harbour: the quay on the water side (a wall, bollards, cranes, boats, a freighter further
  out), warehouses and stacked containers on the land side.
- suburbs: houses with pitched roofs behind front gardens and hedges, trees along the street
  and in the gardens, more houses behind.
- industrial: big sheds with loading doors behind steel fences, concrete yards with
  containers, chimneys and silos behind.
- oldtown: narrow, tall, brightly plastered houses wall to wall with steep roofs, bollards
  at the kerb, a church spire over the roofs.

Nothing stands on the road or in a bend: the street's pieces keep to straights and to the
builder's keep-out stretches, and whatever stands back from the street (yards, quays, the
water, the blocks behind) keeps clear of every road, side roads included."""

import math
import random

from blocks import node
from course import forward

PAVE_OUT = 9.8   # the pavement's outer edge from the centre line
CLEAR = 11.0     # the least distance from a road's centre line to anything off the street
BEND_CLEAR = 8.0  # metres before and after a bend where the pavement stays empty
OPEN_TO = 75.0   # a square at the start runs this far along the street
QUAY = ("pavement", (0.6, 0.6, 0.6), 14.0)  # the quay's paving: material, colour, depth
HEIGHT_BY_LOOK = (1.0, 0.8, 1.25, 1.0)  # the street's buildings lower or taller by look

# Wall colours by look (see Districts.look): a district's levels each take their own set.
PLASTER = (((0.91, 0.86, 0.77), (0.85, 0.79, 0.64), (0.66, 0.76, 0.79), (0.95, 0.94, 0.9)),
           ((0.7, 0.7, 0.68), (0.55, 0.58, 0.62), (0.8, 0.8, 0.78)),
           ((0.93, 0.76, 0.62), (0.86, 0.7, 0.6), (0.85, 0.79, 0.64)),
           ((0.66, 0.76, 0.79), (0.95, 0.94, 0.9), (0.6, 0.7, 0.82)))
HOMES = (((0.95, 0.94, 0.9), (0.91, 0.86, 0.77), (0.85, 0.79, 0.64)),
         ((0.72, 0.42, 0.32), (0.65, 0.38, 0.3), (0.78, 0.5, 0.38)),
         ((0.95, 0.87, 0.55), (0.7, 0.8, 0.92), (0.95, 0.94, 0.9)),
         ((0.7, 0.7, 0.68), (0.6, 0.6, 0.58), (0.8, 0.78, 0.72)))
BRIGHT = (((0.85, 0.64, 0.26), (0.85, 0.56, 0.56), (0.66, 0.79, 0.63), (0.56, 0.7, 0.85), (0.71, 0.35, 0.24)),
          ((0.95, 0.85, 0.85), (0.85, 0.93, 0.85), (0.85, 0.9, 0.97), (0.97, 0.93, 0.8)),
          ((0.62, 0.18, 0.16), (0.2, 0.4, 0.3), (0.2, 0.28, 0.5), (0.85, 0.6, 0.2)),
          ((0.71, 0.35, 0.24), (0.78, 0.74, 0.66), (0.6, 0.32, 0.24)))
METAL = (((0.55, 0.6, 0.66), (0.36, 0.42, 0.55), (0.7, 0.72, 0.72)),
         ((0.6, 0.35, 0.28), (0.7, 0.45, 0.35), (0.55, 0.3, 0.25)),
         ((0.42, 0.5, 0.47), (0.5, 0.6, 0.5), (0.35, 0.45, 0.4)),
         ((0.85, 0.8, 0.68), (0.92, 0.92, 0.9), (0.72, 0.66, 0.56)))
PAINT = ((0.7, 0.2, 0.15), (0.15, 0.35, 0.6), (0.9, 0.7, 0.2), (0.3, 0.5, 0.3), (0.85, 0.85, 0.82), (0.9, 0.45, 0.1))
ROOFS = ((0.95, 0.5, 0.38), (0.6, 0.62, 0.68), (0.82, 0.42, 0.3), (1.0, 0.62, 0.45))

# For each district: plot widths, gaps between plots, depths, heights (m), how far the
# buildings stand back from the pavement, their kinds and colours, a roof's rise (0: flat),
# the pavement's trees (kinds, spacing) and lights' spacing, the ground behind the street
# (material, colour, depth), and the blocks behind (heights, kinds, colours, roof rise).
STYLES = {
    "centre": dict(width=(14, 24), gap=(0.4, 1.5), depth=(12, 18), height=(14, 40), setback=0.0,
                   kinds=("facade_office", "facade_flats", "facade_brick", "facade_office"), colours=PLASTER,
                   rise=0.0, trees=(("Poplar", "Broadleaf"), 26.0), lights=24.0,
                   ground=("pavement", (0.9, 0.86, 0.8), 30.0),
                   behind=((30, 75), ("facade_office", "facade_office", "facade_flats"), PLASTER, 0.0)),
    "harbour": dict(width=(24, 40), gap=(4, 9), depth=(16, 24), height=(8, 13), setback=3.0,
                    kinds=("facade_brick", "facade_house"), colours=METAL,
                    rise=0.0, trees=((), 0.0), lights=30.0,
                    ground=("pavement", (0.7, 0.7, 0.68), 26.0),
                    behind=((8, 16), ("facade_brick", "facade_house"), METAL, 0.0)),
    "suburbs": dict(width=(9, 13), gap=(4, 8), depth=(8, 10), height=(5.5, 7.5), setback=6.0,
                    kinds=("facade_house",), colours=HOMES,
                    rise=4.0, trees=(("Broadleaf", "Conifer", "Broadleaf"), 16.0), lights=32.0,
                    ground=None, behind=((5.5, 8), ("facade_house",), HOMES, 4.0)),
    "industrial": dict(width=(30, 50), gap=(6, 12), depth=(24, 34), height=(8, 12), setback=9.0,
                       kinds=(None,), colours=METAL, rise=0.0, trees=((), 0.0), lights=36.0,
                       ground=("pavement", (0.62, 0.62, 0.6), 40.0),
                       behind=((9, 16), (None,), METAL, 0.0)),
    "oldtown": dict(width=(6, 9.5), gap=(0.0, 0.2), depth=(10, 13), height=(9, 15), setback=0.0,
                    kinds=("facade_flats", "facade_brick", "facade_flats"), colours=BRIGHT,
                    rise=5.0, trees=(("Broadleaf",), 44.0), lights=20.0,
                    ground=("pavement", (0.78, 0.68, 0.56), 24.0),
                    behind=((9, 16), ("facade_flats", "facade_brick"), BRIGHT, 5.0)),
}


# What a look changes in a district besides its colours: town houses or terraces near the
# pavement in the suburbs, or villas far apart; a lower old town with steeper roofs.
LOOKS = {("suburbs", 1): dict(setback=3.0, gap=(1, 2), width=(7, 9), height=(8.5, 10)),
         ("suburbs", 2): dict(setback=1.2, gap=(0.0, 0.3), width=(6.5, 8.5), height=(6.5, 8.5)),
         ("suburbs", 3): dict(setback=9.0, gap=(8, 14), width=(12, 16), rise=5.0),
         ("oldtown", 3): dict(height=(7, 10), rise=6.5, width=(8, 11)),
         ("centre", 3): dict(setback=3.0, height=(10, 22)),
         ("industrial", 3): dict(setback=4.0, height=(12, 16))}


# The station hall's plaster in each district (its brick tower and blue trim stay).
STATION_WALLS = {"centre": (0.92, 0.85, 0.7), "harbour": (0.72, 0.79, 0.82), "suburbs": (0.95, 0.93, 0.87),
                 "industrial": (0.76, 0.76, 0.73), "oldtown": (0.9, 0.7, 0.48)}


def station_walls(d, s):
    """Overrides that paint the station hall at `s` metres in the district it stands in (none
    for a plan that names no district: Districts refuses it, saying why)."""
    plan = d["district"] if isinstance(d["district"], list) else [d["district"]]
    name = plan[2] if len(plan) == 3 and s >= plan[1] else plan[0]
    colour = STATION_WALLS.get(name) if isinstance(name, str) else None
    return {"House#MeshRenderer": {"color": rgba(colour)}} if colour else {}


def rgba(c):
    return [c[0], c[1], c[2], 1]


def sizes(*v):
    return [round(x, 2) for x in v]


class Districts:
    def __init__(self, builder):
        self.b = builder
        d = builder.d
        plan = d["district"]
        if isinstance(plan, str):
            plan = [plan]
        if len(plan) not in (1, 3) or any(name not in STYLES for name in plan[::2]):
            raise ValueError("%s: \"district\" is a district (%s) or [first, metres, second], not %r" %
                             (d["name"], ", ".join(STYLES), d["district"]))
        self.plan = plan
        self.sea = d.get("sea", -1)
        # Levels of one district differ in their look: which colours come first, whether the
        # start opens on a square (a park, a yard) to the left (1) or the right (2), or the
        # street is an avenue of trees (3).
        self.look = d.get("look", (d["seed"] % 1000 + 2 * (d["seed"] // 1000)) % 4)
        self.open_side = {1: -1, 2: 1}.get(self.look, 0)
        self.rng = random.Random(d["seed"] * 17 + 3)
        self.out = []
        self.counts = {}
        self.road_points = builder.find_road_points()

    def at(self, s):
        return self.plan[0] if len(self.plan) == 1 or s < self.plan[1] else self.plan[2]

    def add(self, prefix, pos, heading, template=None, **extra):
        self.counts[prefix] = self.counts.get(prefix, 0) + 1
        self.out.append(node("%s%d" % (prefix, self.counts[prefix]), pos, heading, template, **extra))

    def pose(self, s, lateral, y=0.0):
        (x, z), h = self.b.course.pose(s, lateral)
        return (x, y, z), h

    def clear(self, s0, s1, lat0, lat1, clearance=CLEAR):
        """True when the stretch s0..s1 from lat0 to lat1 (signed, right of the course +)
        keeps `clearance` metres from every road."""
        steps_s = max(1, int((s1 - s0) / 6))
        steps_l = max(1, int(abs(lat1 - lat0) / 6))
        for i in range(steps_s + 1):
            for j in range(steps_l + 1):
                s = s0 + (s1 - s0) * i / steps_s
                lat = lat0 + (lat1 - lat0) * j / steps_l
                (x, z), _ = self.b.course.pose(s, lat)
                if self.b.roads_near(x, z, clearance - 0.5):
                    return False
        return True

    def colour(self, colours, rng):
        """A wall colour from the look's own set."""
        mine = colours[self.look % len(colours)]
        return mine[rng.randrange(len(mine))]

    def style(self, name):
        """The district's style in this level's look."""
        return dict(STYLES[name], **LOOKS.get((name, self.look), {}))

    def kinds(self, kinds):
        """The facades of this look: brick (which keeps its own colour) on the avenue only,
        so that the other looks show their walls' colours."""
        brick = [k for k in kinds if k == "facade_brick"]
        rest = [k for k in kinds if k != "facade_brick"]
        if self.look == 3:
            return brick + rest[:1] if brick else kinds
        return rest or kinds

    def opens(self, s, side):
        """True where the look leaves the start's street open on one side for a square."""
        return side == self.open_side and s < OPEN_TO

    def straights(self):
        return [seg for seg in self.b.course.segments if seg.kind == "straight"]

    def in_bend(self, s):
        return any(g.s0 - BEND_CLEAR <= s <= g.s1 + BEND_CLEAR for g in self.b.course.curves())

    # -- the street ----------------------------------------------------------------------
    def building(self, style, s, side, width, number):
        rng = self.rng
        depth = rng.uniform(*style["depth"])
        height = rng.uniform(*style["height"]) * HEIGHT_BY_LOOK[self.look % len(HEIGHT_BY_LOOK)]
        if style["kinds"][0] == "facade_office" and number % 3 == 1:
            height *= 0.6  # a lower block between towers breaks the row's skyline
        front = PAVE_OUT + 0.6 + style["setback"]
        lateral = side * (front + depth / 2)
        p, h = self.pose(s, lateral)
        kinds = self.kinds(style["kinds"])
        kind = kinds[(number + self.look) % len(kinds)]
        colour = self.colour(style["colours"], rng)
        body = {"color": rgba(colour)}
        body["material"] = kind or ""
        self.add("Building", p, h, "Building", scale=sizes(depth, height, width),
                 overrides={"Body#MeshRenderer": body})
        if style["rise"]:
            rise = style["rise"] * rng.uniform(0.8, 1.2) * min(1.0, depth / 10)
            roof = ROOFS[rng.randrange(len(ROOFS))]
            q, _ = self.pose(s, lateral, height)
            self.add("Roof", q, h, "PitchedRoof", scale=sizes(depth + 0.6, 2 * rise, width + 0.4),
                     overrides={"Ridge#MeshRenderer": {"color": rgba(roof)}})
        return front, depth

    def plot_extras(self, name, s, side, width, front):
        rng = self.rng
        if name == "suburbs":
            # A hedge along the pavement with a gap for the garden path, a tree in the garden.
            for a, b in ((s - width / 2, s - 0.8), (s + 0.8, s + width / 2)):
                p, h = self.pose((a + b) / 2, side * (PAVE_OUT + 0.5))
                self.add("Hedge", p, h, "Hedge", scale=[1, 1, round(b - a, 2)])
            if rng.random() < 0.6:
                p, h = self.pose(s + side * width * 0.3, side * (front - 2.8))
                kind = ("Broadleaf", "Conifer")[rng.randrange(2)]
                # Not where the road comes round a bend behind the garden.
                if not self.b.roads_near(p[0], p[2], BEND_CLEAR + 3):
                    self.add("GardenTree", p, h, "Tree", overrides={"Model#MeshRenderer": {"mesh": "Trees/" + kind}})
        elif name == "industrial":
            # The yard's fence with a gate, loading doors on the shed, containers in the yard.
            gate = s + rng.uniform(-width / 4, width / 4)
            for a, b in ((s - width / 2 - 3, gate - 4), (gate + 4, s + width / 2 + 3)):
                p, h = self.pose((a + b) / 2, side * (PAVE_OUT + 0.4))
                self.add("Fence", p, h, "YardFence", scale=[1, 1, round(b - a, 2)])
            for k in range(max(1, int(width // 14))):
                p, h = self.pose(s - width / 2 + 7 + k * 14, side * (front + 0.05))
                self.add("Door", p, h + (0 if side > 0 else 180), "RollerDoor")
            if rng.random() < 0.7 and front - PAVE_OUT > 6:
                # Lengthwise in the yard, between the fence and the shed.
                paint = PAINT[rng.randrange(len(PAINT))]
                p, h = self.pose(s + rng.uniform(-width / 4, width / 4), side * (front - 2.6))
                self.add("Container", p, h, "Container", overrides={"Box#MeshRenderer": {"color": rgba(paint)}})
        elif name == "harbour" and rng.random() < 0.6:
            # Containers stacked two high beside the warehouse.
            for level in range(1 + rng.randrange(2)):
                paint = PAINT[rng.randrange(len(PAINT))]
                p, h = self.pose(s + width / 2 + 2, side * (front + 6), level * 2.6)
                self.add("Container", p, h + 90, "Container", overrides={"Box#MeshRenderer": {"color": rgba(paint)}})

    def street(self):
        b, rng = self.b, self.rng
        number = 0
        for seg in self.straights():
            for side in (1, -1):
                s = seg.s0 + rng.uniform(0, 3)
                while True:
                    name = self.at(s)
                    style = self.style(name)
                    width = rng.uniform(*style["width"])
                    if s + width > seg.s1:
                        break
                    mid = s + width / 2
                    quay = name == "harbour" and side == self.sea
                    if not quay and not self.opens(mid - width / 2, side) and not b.excluded(mid, side, width / 2):
                        number += 1
                        front, depth = self.building(style, mid, side, width, number)
                        self.plot_extras(name, mid, side, width, front)
                    s += width + rng.uniform(*style["gap"])

    def pavement(self):
        """Trees and street lights along the pavements, and bollards in the old town; none
        in a bend, where a bus cutting the corner would meet them."""
        course = self.b.course
        for side in (1, -1):
            s = course.segments[0].s0 + (6 if side > 0 else 16)
            while s < course.end - 4:
                style = self.style(self.at(s))
                kinds, step = style["trees"]
                if self.look == 3:
                    # This look's street is an avenue: trees twice as close, even where the
                    # district plants none.
                    kinds, step = kinds or ("Poplar",), 11.0
                if not kinds:
                    s += 10
                    continue
                if not self.in_bend(s) and not self.b.excluded(s, side, 3):
                    n = self.counts.get("Tree", 0)
                    p, h = self.pose(s, side * 8.4)
                    self.add("Tree", p, h, "Tree",
                             overrides={"Model#MeshRenderer": {"mesh": "Trees/" + kinds[n % len(kinds)]}})
                s += step
        side = 1
        s = course.segments[0].s0 + 14
        while s < course.end - 4:
            style = self.style(self.at(s))
            if not self.in_bend(s) and not self.b.excluded(s, side, 2):
                p, h = self.pose(s, side * 5.3)
                self.add("Light", p, h + (0 if side > 0 else 180), "StreetLight")
            side = -side
            s += style["lights"]
        s = course.segments[0].s0 + 4
        while s < course.end - 4:
            if self.at(s) == "oldtown" and not self.in_bend(s):
                for side in (1, -1):
                    if not self.b.excluded(s, side, 1):
                        p, h = self.pose(s, side * 5.2)
                        self.add("Bollard", p, h, "Bollard")
            s += 10.0

    def square(self):
        """The open place at the start of some levels: a paved square with trees and a
        fountain in the centre, a park in the suburbs, a container yard on the estate or at
        the harbour, a market in the old town."""
        side, first = self.open_side, self.b.course.segments[0]
        if not side or first.kind != "straight":
            return
        name = self.at(0.0)
        if name == "harbour" and side == self.sea:
            return
        s0, s1 = first.s0, min(OPEN_TO, first.s1 - 8)
        inner, depth = PAVE_OUT + 0.1, 22.0
        while depth >= 8 and not self.clear(s0, s1, side * (inner + 1.2), side * (inner + depth), 10.5):
            depth -= 6
        if depth < 8 or s1 - s0 < 30:
            return
        rng, mid = self.rng, (s0 + s1) / 2
        ground = {"centre": ("pavement", (0.95, 0.9, 0.82)), "suburbs": ("grass", (1.1, 1.15, 0.95)),
                  "oldtown": ("pavement", (0.8, 0.7, 0.58))}.get(name, ("pavement", (0.64, 0.64, 0.62)))
        p, h = self.pose(mid, side * (inner + depth / 2), 0.005)
        self.add("Ground", p, h, None, scale=sizes(depth, 0.01, s1 - s0), components=[
            {"type": "MeshRenderer", "mesh": "box", "color": rgba(ground[1]), "material": ground[0],
             "cast_shadows": False}])
        centre = self.pose(mid, side * (inner + depth / 2))
        if name in ("centre", "oldtown"):
            (x, _, z), h = centre
            self.add("Fountain", (x, 0, z), h, "Silo", scale=[1.0, 0.05, 1.0],
                     overrides={"Tank#MeshRenderer": {"color": [0.75, 0.74, 0.7, 1]},
                                "Top#MeshRenderer": {"color": [0.3, 0.55, 0.7, 1]}})
        if name in ("harbour", "industrial"):
            # The yard steps up away from the street: an open apron behind the pavement, a
            # broken row of single boxes, stacks rising behind, so that it never walls in
            # the street at the start.
            s, slot = s0 + 6, 0
            while s < s1 - 8:
                slot += 1
                for row in range(int((depth - 4) // 3.5)):
                    if row == 0 and slot % 2:
                        continue
                    for level in range(1 + rng.randrange(min(3, row + 1))):
                        paint = PAINT[rng.randrange(len(PAINT))]
                        q, h = self.pose(s, side * (inner + 6.5 + row * 3.2), level * 2.6)
                        self.add("Container", q, h, "Container", overrides={"Box#MeshRenderer": {"color": rgba(paint)}})
                s += 14
            return
        if name == "suburbs":
            # The park's pond.
            q, h = self.pose(mid, side * (inner + depth / 2), 0.02)
            self.add("Pond", q, h, None, scale=sizes(depth * 0.5, 1, (s1 - s0) * 0.45), components=[
                {"type": "MeshRenderer", "mesh": "plane", "color": [0.2, 0.42, 0.55, 1], "cast_shadows": False}])
        kinds = {"centre": ("Poplar",), "oldtown": ("Broadleaf",)}.get(name, ("Broadleaf", "Conifer", "Broadleaf"))
        spacing = 9.0 if name == "suburbs" else 12.0
        s, n = s0 + 5, 0
        while s < s1 - 3:
            lat = inner + 3
            while lat < inner + depth - 2:
                q, h = self.pose(s + rng.uniform(-2, 2) * (name == "suburbs"), side * lat)
                middle = (depth * 0.3, (s1 - s0) * 0.25) if name == "suburbs" else (4, 6)
                clear_of_stop = not self.b.excluded(s, side, 2)  # the station's hall may stand there
                if clear_of_stop and (abs(lat - (inner + depth / 2)) > middle[0] or abs(s - mid) > middle[1]):
                    n += 1
                    self.add("Tree", q, h, "Tree",
                             overrides={"Model#MeshRenderer": {"mesh": "Trees/" + kinds[n % len(kinds)]}})
                lat += spacing
            s += spacing

    # -- behind the street ---------------------------------------------------------------
    def grounds(self):
        """The district's ground behind the street: paving, yards, quays; each stretch cut
        back until it keeps clear of every road."""
        for seg in self.straights():
            name = self.at(seg.s0 + seg.length / 2)
            style = self.style(name)
            for side in (1, -1):
                quay = name == "harbour" and side == self.sea
                ground = QUAY if quay else style["ground"]
                if not ground:
                    continue
                material, colour, depth = ground
                span = self.ground_span(seg, side, depth)
                if not span:
                    continue
                s0, s1, outer = span
                lat = side * (PAVE_OUT + 0.1 + outer / 2)
                p, h = self.pose((s0 + s1) / 2, lat, 0.005)
                self.add("Ground", p, h, None, scale=sizes(outer, 0.01, s1 - s0), components=[
                    {"type": "MeshRenderer", "mesh": "box", "color": rgba(colour), "material": material,
                     "cast_shadows": False}])
                if quay:
                    self.quay(s0, s1, side)

    def ground_span(self, seg, side, depth):
        """Where the ground behind the pavement of a straight reaches: (s0, s1, depth) or None."""
        span = self.clear_span(seg, side, PAVE_OUT + 0.1, depth)
        if span and self.opens(span[0], side):
            span = (OPEN_TO, span[1], span[2]) if span[1] - OPEN_TO > 20 else None
        return span

    def sea_depth(self, s0, s1, side):
        """How far out the water beyond a quay from s0 to s1 may reach, or None when the
        roads leave it no room."""
        edge = PAVE_OUT + 14.1
        for outer in (260.0, 120.0, 50.0):
            if self.clear(s0, s1, side * (edge + 1), side * (edge + outer), 12.0):
                return outer
        return None

    def at_sea(self, s, side):
        """True when the water lies beyond the quay at `s`: the blocks behind the street
        keep off it there, and stand in for it where the quay has no water."""
        for seg in self.straights():
            if seg.s0 <= s <= seg.s1 and self.at(seg.s0 + seg.length / 2) == "harbour":
                span = self.ground_span(seg, side, QUAY[2])
                return bool(span and self.sea_depth(span[0], span[1], side))
        return False

    def clear_span(self, seg, side, inner, depth):
        """The longest stretch of a straight, and how deep, that a patch from `inner` metres
        out can cover without coming near a road: (s0, s1, depth) or None."""
        for trim in (0.0, 8.0, 16.0, 30.0):
            s0, s1 = seg.s0 + trim, seg.s1 - trim
            if s1 - s0 < 20:
                return None
            for outer in (depth, depth * 0.6, depth * 0.35):
                if outer >= 4 and self.clear(s0, s1, side * (inner + 1.2), side * (inner + outer), 10.5):
                    return s0, s1, outer
        return None

    def quay(self, s0, s1, side):
        """The quay's edge beyond its paving, the water, and what is moored there."""
        rng = self.rng
        edge = PAVE_OUT + 14.1
        p, h = self.pose((s0 + s1) / 2, side * (edge + 0.3))
        self.add("QuayWall", p, h, "QuayWall", scale=[1, 1, round(s1 - s0, 2)])
        s = s0 + 4
        while s < s1 - 2:
            p, h = self.pose(s, side * (edge - 0.6))
            self.add("Bollard", p, h, "Bollard")
            s += 9
        outer = self.sea_depth(s0, s1, side)
        if not outer:
            return
        p, h = self.pose((s0 + s1) / 2, side * (edge + outer / 2), 0.02)
        self.add("Sea", p, h, None, scale=sizes(outer, 1, s1 - s0), components=[
            {"type": "MeshRenderer", "mesh": "plane", "color": [0.16, 0.36, 0.46, 1], "cast_shadows": False}])
        s = s0 + rng.uniform(10, 25)
        # No crane beside a bay: the boarding camera looks up from the pavement there, and
        # would see only the legs.
        bays = (self.b.d["station"], self.b.d["final"])
        while s < s1 - 20:
            if rng.random() < 0.5 and all(abs(s - bay) > 40 for bay in bays):
                p, h = self.pose(s, side * (edge - 5))
                self.add("Crane", p, h + (180 if side > 0 else 0), "QuayCrane")
                s += 40
            else:
                p, h = self.pose(s, side * (edge + 4))
                self.add("Boat", p, h + rng.choice((0, 180)), "Boat")
                s += rng.uniform(18, 30)
        if outer >= 120:
            p, h = self.pose((s0 + s1) / 2, side * (edge + 70))
            self.add("Ship", p, h + rng.choice((0, 180)), "Ship")

    def behind(self):
        """Blocks behind the street in the district's kind, taller ones further out, and the
        landmarks: towers in the centre, chimneys and silos on the estate, the church."""
        c, rng = self.b.course, random.Random(self.b.d["seed"] * 31 + 11)
        for lateral, scale in ((36.0, 1.0), (90.0, 1.7)):
            s = c.segments[0].s0 - 40.0
            while s < c.end + 40.0:
                name = self.at(min(max(s, 0.0), c.end))
                style = self.style(name)
                heights, kinds, colours, rise = style["behind"]
                width = rng.uniform(*style["width"]) * (1.6 if lateral > 50 else 1.0)
                for side in (1, -1):
                    pose_s = min(max(s, c.segments[0].s0), c.end)
                    if name == "harbour" and side == self.sea and self.at_sea(pose_s, side):
                        continue
                    (x, z), h = c.pose(pose_s, side * (lateral + width / 4))
                    f = forward(h)
                    x, z = x + f[0] * (s - pose_s), z + f[1] * (s - pose_s)
                    if self.b.roads_near(x, z, 18.0 * scale + width / 2):
                        continue
                    height = rng.uniform(*heights) * (scale if name in ("centre", "industrial") else 1.0)
                    colour = self.colour(colours, rng)
                    kind = self.kinds(kinds)[rng.randrange(len(self.kinds(kinds)))]
                    # Roofs on the nearer row only: further out they are a few pixels, and
                    # each is one more part to build and draw.
                    self.landmark_or_block(name, (x, z), h, width, height, kind, colour,
                                           rise if lateral < 50 else 0.0, rng)
                s += width + rng.uniform(3, 8)

    def landmark_or_block(self, name, xz, h, width, height, kind, colour, rise, rng):
        x, z = xz
        if name == "industrial" and rng.random() < 0.25:
            self.add("Chimney", (x, 0, z), h, "Chimney")
            return
        if name == "industrial" and rng.random() < 0.2:
            self.add("Silo", (x, 0, z), h, "Silo")
            return
        if name == "oldtown" and self.counts.get("Church", 0) == 0 and rng.random() < 0.3:
            self.add("Church", (x, 0, z), h, "Building", scale=[7, 30, 7],
                     overrides={"Body#MeshRenderer": {"color": [0.78, 0.74, 0.66, 1], "material": "facade_house"}})
            self.add("Spire", (x, 30, z), h, "Spire", scale=[7.6, 18, 7.6])
            return
        body = {"color": rgba(colour), "material": kind or ""}
        depth = width * 0.8
        self.add("Block", (x, 0, z), h, "Building", scale=sizes(depth, height, width),
                 overrides={"Body#MeshRenderer": body})
        if rise:
            self.add("BlockRoof", (x, height, z), h, "PitchedRoof", scale=sizes(depth + 0.6, 2 * rise, width + 0.4),
                     overrides={"Ridge#MeshRenderer": {"color": rgba(ROOFS[rng.randrange(len(ROOFS))])}})


def town(builder):
    """The street's buildings, trees, lights and furniture, and the ground behind them."""
    ds = Districts(builder)
    ds.street()
    ds.pavement()
    ds.grounds()
    ds.square()
    return ds.out


def backdrop(builder):
    ds = Districts(builder)
    ds.behind()
    return {"name": "Backdrop", "children": ds.out}
