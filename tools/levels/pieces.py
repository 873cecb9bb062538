"""Road pieces a level's course can hold besides straights, curves and signal junctions. Each
runs straight through along the course (it starts and ends on the course's centre line with
the heading it came in on) and lays out its own road, solid parts, markings and signs, the
bus's way through it and the stretch where the town keeps off.

Words of the course language:
- "O": a roundabout. The bus turns right into the ring, goes round the island on its left
  and turns right out of it straight across, a side road joins from either hand.
- "H<length>:<rise>": a hill, a climb of `rise` metres and the same descent, `length`
  metres in all, on an embankment with walls along both pavements.
- "B<length>": a bridge over a river: ramps up either side and a deck over the water.
- "N<length>": a narrow one-way street in the old town, cars parked along both kerbs and
  the houses close.
- "P<length>": a car park with marked bays off the right-hand pavement.
- "U<length>": the bus's lane kept for buses, painted red.
- "XL", "TL": a crossroads, or a T-junction at the end of the road, where the course turns
  left: signals, a left-turn arrow on the lane in, traffic on the side roads it leaves.
- "XR", "TR": the same where the course turns right, round a cut-back corner
  (right_turns.py).
- "D<length>": a dual carriageway, left and rejoined by slip roads (dual_carriageway.py).

A description's "station_between_cars" parks a car in the lane behind the station bay and
one ahead of it (see station_cars); the route pulls out past them and swings into the gap.

Local coordinates of a piece: `u` metres to the right of the course, `v` metres along it
from the piece's middle."""

import math

from course import LANE, forward, right
from town_templates import mesh

RING_LANE = 14.0          # the radius the bus keeps round a roundabout's island
RING_TURN = 13.0          # the radius of its turns into and out of the ring
RING_CENTRE = RING_LANE - LANE   # the ring's centre line: two lanes, the bus in the outer
ROAD_HALF = 4.5
RING_OUTER = RING_CENTRE + ROAD_HALF
ISLAND = RING_CENTRE - ROAD_HALF - 0.3
ARM_LENGTH = 40.0
WALL = (0.62, 0.6, 0.56, 1)
STONE = (0.55, 0.52, 0.47, 1)


def r2(v):
    return round(v, 2)


def _mesh(kind, color, material=None, shadows=True, emissive=None):
    return mesh(kind, color, emissive, shadows, material)


def _solid(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "center": list(center), "size": [r2(x) for x in size]}


def _box(name, pos, size, color, material=None, solid=False, shadows=True, rotation=None):
    comps = [_mesh("box", color, material, shadows)]
    n = {"name": name, "position": [r2(x) for x in pos], "scale": [r2(x) for x in size], "components": comps}
    if solid:
        comps.append(_solid((1, 1, 1)))
    if rotation:
        n["rotation"] = list(rotation)
    return n


class Piece:
    word = ""
    plain = False  # True: the bus keeps its lane through it, as on a straight

    def __init__(self, length):
        self.length = float(length)
        self.seg = None

    # The piece's middle and its local (u, v) as world places.
    def mid(self):
        return self.seg.s0 + self.length / 2

    def world(self, b, u, v, y=0.0):
        p, h = b.at(self.mid() + v, u, y)
        return p, h

    def height(self, s):
        return 0.0

    def pose(self, s):
        """The course's centre line through the piece; most run straight on."""
        f, seg = forward(self.seg.h0), self.seg
        t = s - seg.s0
        return (seg.p0[0] + f[0] * t, seg.p0[1] + f[1] * t), seg.h0

    def route(self, b):
        """The bus's way through, as world points from the piece's start to its end (both included)."""
        out, n = [], max(1, int(math.ceil(self.length / 10.0)))
        for i in range(n + 1):
            s = self.seg.s0 + self.length * i / n
            out.append(b.at(s, LANE, self.height(s))[0])
        return out

    def clear_points(self, b):
        """Ground the blocks behind the street keep off, besides the road itself."""
        return []

    def build(self, b, number):
        """The piece's nodes (under the level's "Roads")."""
        raise NotImplementedError


class Roundabout(Piece):
    word = "O"

    def __init__(self):
        # Where the turn in meets the lane straight on, from the ring's centre.
        c = RING_LANE + RING_TURN
        self.entry = math.sqrt(c * c - (LANE + RING_TURN) ** 2)
        super().__init__(2 * (self.entry + 4.0))

    def route(self, b):
        half, e = self.length / 2, self.entry
        pts = [(LANE, -half), (LANE, -half + 2.0)]
        centre_in = (LANE + RING_TURN, -e)
        into = math.atan2(e, -(LANE + RING_TURN))  # from the turn's centre to the ring's centre
        # The turn in: round `centre_in` from pointing left (pi) down to pointing at the ring.
        steps = 8
        for i in range(1, steps + 1):
            a = math.pi + (into - math.pi) * i / steps
            pts.append((centre_in[0] + RING_TURN * math.cos(a), centre_in[1] + RING_TURN * math.sin(a)))
        # Round the island on the bus's left, past the side road on the right.
        start = math.atan2(-e, LANE + RING_TURN)
        ring_steps = 14
        for i in range(1, ring_steps + 1):
            a = start - 2 * start * i / ring_steps
            pts.append((RING_LANE * math.cos(a), RING_LANE * math.sin(a)))
        pts += [(u, -v) for u, v in reversed(pts[:2 + steps])][1:]
        return [self.world(b, u, v)[0] for u, v in pts]

    def arms(self):
        """(name, heading turn, length) of the four roads that meet at the ring: back along the
        course, ahead, to the right and to the left."""
        reach = self.length / 2 - self.mouth()
        return [("In", 180, reach), ("Out", 0, reach), ("Right", -90, ARM_LENGTH), ("Left", 90, ARM_LENGTH)]

    @staticmethod
    def mouth():
        # Where an arm's kerbs meet the ring's outer edge.
        return math.sqrt(RING_OUTER ** 2 - (ROAD_HALF + 0.3) ** 2) - 0.2

    def build(self, b, number):
        name = "Roundabout%d" % number
        kids = []
        steps = 90
        dtheta = 2 * math.pi / steps
        piece = 2 * (RING_OUTER + 0.3) * math.tan(dtheta / 2) + 0.04
        mouths = [0.0, math.pi, math.pi / 2, -math.pi / 2]  # angles from +u round toward +v
        mouth_half = math.atan2(ROAD_HALF + 0.6, RING_OUTER)
        for i in range(steps):
            a = (i + 0.5) * dtheta
            u, v = RING_CENTRE * math.cos(a), RING_CENTRE * math.sin(a)
            at_mouth = any(abs(math.remainder(a - (m + math.pi / 2), 2 * math.pi)) < mouth_half for m in mouths)
            template = "RingMouth" if at_mouth else ("RingRoad" if i % 2 else "RingRoadGap")
            # The piece's -Z runs the way the ring is driven: anticlockwise seen from above.
            p, h = self.world(b, u, v)
            kids.append({"template": template, "name": "Ring%d" % (i + 1), "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h + math.degrees(a)), 0], "scale": [1, 1, r2(piece)]})
        # The island: a kerbed lawn with a tree, solid where a bus would climb it.
        p, h = self.world(b, 0, 0)
        kids.append({"name": "Island", "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(h), 0],
                     "components": [_solid((ISLAND * 1.3, 1.0, ISLAND * 1.3), (0, 0.5, 0))], "children": [
                         {"name": "Kerb", "position": [0, 0.07, 0], "scale": [r2(2 * ISLAND + 0.6), 0.14, r2(2 * ISLAND + 0.6)],
                          "components": [_mesh("cylinder", (1, 1, 1, 1), "kerb", shadows=False)]},
                         {"name": "Lawn", "position": [0, 0.08, 0], "scale": [r2(2 * ISLAND), 0.16, r2(2 * ISLAND)],
                          "components": [_mesh("cylinder", (1, 1, 1, 1), "grass", shadows=False)]},
                         {"template": "Tree", "name": "Tree", "position": [0, 0.16, 0],
                          "overrides": {"Model#MeshRenderer": {"mesh": "Trees/Broadleaf"}}}]})
        directions = {"In": (0.0, -1.0), "Out": (0.0, 1.0), "Right": (1.0, 0.0), "Left": (-1.0, 0.0)}
        base = self.mouth() - 0.3
        for arm, turn, length in self.arms():
            du, dv = directions[arm]
            def world(along, across):
                # `along` out from the ring's centre, `across` to the right of a driver coming in.
                return self.world(b, du * along - dv * across, dv * along + du * across)[0]
            heading = self.world(b, 0, 0)[1] + turn   # the arm's -Z points away from the ring
            p = world(base + length / 2, 0)
            kids.append({"template": "Road", "name": name + arm, "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(heading), 0], "scale": [1, 1, r2(length + 0.6)]})
            # Asphalt between the arm's end and the ring's curved edge; the lane in gives way.
            p = world(base + 0.6, 0)
            give_way = [_box("GiveWay%d" % k, (-(0.9 + 0.9 * k), 0.026, -0.4), (0.6, 0.02, 0.25), (0.93, 0.93, 0.88, 1),
                             shadows=False) for k in range(4)]
            kids.append({"name": name + arm + "Mouth", "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(heading), 0],
                         "children": [dict(_box("Asphalt", (0, 0.009, 0), (2 * ROAD_HALF + 0.6, 0.018, 2.4), (1, 1, 1, 1),
                                                "asphalt", shadows=False), tag="road")] + give_way})
            if arm in ("Right", "Left"):
                p = world(base + length + 3, 0)
                kids.append({"template": "BusRespawn", "name": name + arm + "End", "position": [r2(p[0]), 0, r2(p[2])],
                             "rotation": [0, r2(heading), 0], "scale": [1.6, 1, 1]})
            # On a driver's right on the way in: the blue sign, and a light further out.
            p = world(base + 8, ROAD_HALF + 0.9)
            kids.append(roundabout_sign(name + arm + "Sign", p, heading + 180))
            p = world(base + 3, ROAD_HALF + 0.8)
            kids.append({"template": "StreetLight", "name": name + arm + "Light", "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(heading + 180), 0]})
        b.exclude(self.seg.s0 - 4, self.seg.s1 + 4)
        return [{"name": name, "children": kids}]

    def clear_points(self, b):
        # The side roads, out to their ends.
        return [(p[0], p[2]) for p in (self.world(b, k * 4.0, 0)[0] for k in range(-16, 17))]


def roundabout_sign(name, p, heading):
    """The round blue sign with the white ring of arrows, facing the traffic coming in."""
    return {"name": name, "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(heading), 0],
            "components": [_solid((0.15, 2.8, 0.15), (0, 1.4, 0))], "children": [
                {"name": "Pole", "position": [0, 1.2, 0], "scale": [0.09, 2.4, 0.09],
                 "components": [_mesh("cylinder", (0.28, 0.3, 0.32, 1))]},
                {"name": "Disc", "position": [0, 2.55, 0], "rotation": [90, 0, 0], "scale": [0.75, 0.05, 0.75],
                 "components": [_mesh("cylinder", (0.1, 0.3, 0.75, 1), emissive=(0.05, 0.15, 0.4))]},
                {"name": "Arrows", "position": [0, 2.55, 0.035], "rotation": [90, 0, 0], "scale": [0.5, 0.02, 0.5],
                 "components": [_mesh("cylinder", (1, 1, 1, 1), emissive=(0.5, 0.5, 0.5))]},
                {"name": "Hub", "position": [0, 2.55, 0.045], "rotation": [90, 0, 0], "scale": [0.32, 0.02, 0.32],
                 "components": [_mesh("cylinder", (0.1, 0.3, 0.75, 1), emissive=(0.05, 0.15, 0.4))]}]}


class Raised(Piece):
    """A piece whose road leaves the ground: built of short tilted slabs that follow a height
    profile, each solid from its road down into the ground, with walls along both edges."""

    SLAB = 4.0
    WALL_X = 9.95

    def slabs(self):
        """(s0, s1) of the slabs on the ground-borne part of the piece."""
        raise NotImplementedError

    def slab(self, b, name, s0, s1, embankment=True):
        y0, y1 = self.height(s0), self.height(s1)
        length = s1 - s0
        pitch = math.degrees(math.atan2(y1 - y0, length))
        slope = math.hypot(length, y1 - y0) + 0.04
        mid = (s0 + s1) / 2
        (x, _, z), h = b.at(mid)
        ym = (y0 + y1) / 2
        depth = ym + 1.0 if embankment else 0.8
        kids = [{"template": "Road", "name": "Surface", "scale": [1, 1, r2(slope)]},
                _box("Bank", (0, -depth / 2, 0), (2 * self.WALL_X + 0.3, depth - 0.005, slope), WALL, shadows=False)]
        for side in (1, -1):
            kids.append(_box("Wall%s" % ("R" if side > 0 else "L"), (side * self.WALL_X, 0.45, 0), (0.35, 0.9, slope),
                             STONE, solid=True))
        return {"name": name, "position": [r2(x), r2(ym), r2(z)], "rotation": [0, r2(h), 0], "children": [
            {"name": "Slab", "rotation": [r2(pitch), 0, 0],
             "components": [_solid((2 * self.WALL_X, depth, slope), (0, -depth / 2, 0))], "children": kids}]}

    def lights(self, b, name):
        out, s, side, n = [], self.seg.s0 + 8, 1, 0
        while s < self.seg.s1 - 4:
            n += 1
            p, h = b.at(s, side * 7.0, self.height(s) + 0.1)
            out.append({"template": "StreetLight", "name": "%sLight%d" % (name, n),
                        "position": [r2(p[0]), r2(p[1]), r2(p[2])], "rotation": [0, r2(h + (0 if side > 0 else 180)), 0]})
            side, s = -side, s + 24
        return out


def smooth(t):
    """0 to 1 with a level start and end, so the road eases into and out of a slope."""
    return (1 - math.cos(math.pi * min(max(t, 0.0), 1.0))) / 2


class Hill(Raised):
    word = "H"

    def __init__(self, length, rise):
        super().__init__(length)
        self.rise = float(rise)
        self.ramp = 0.4 * self.length
        if self.rise * math.pi / (2 * self.ramp) > 0.13:
            raise ValueError("a hill of %.0f m is too steep for %.0f m (13 %% at most)" % (self.rise, self.length))

    def height(self, s):
        t = s - self.seg.s0
        if t <= self.ramp:
            return self.rise * smooth(t / self.ramp)
        if t >= self.length - self.ramp:
            return self.rise * smooth((self.length - t) / self.ramp)
        return self.rise

    def build(self, b, number):
        name = "Hill%d" % number
        cuts = []
        n = int(math.ceil(self.ramp / self.SLAB))
        cuts += [self.ramp * i / n for i in range(n + 1)]
        cuts += [self.length - self.ramp + self.ramp * i / n for i in range(n + 1)]
        kids = []
        for i, (a, c) in enumerate(zip(cuts, cuts[1:])):
            kids.append(self.slab(b, "%sSlab%d" % (name, i + 1), self.seg.s0 + a, self.seg.s0 + c))
        b.exclude(self.seg.s0 - 2, self.seg.s1 + 2)
        return [{"name": name, "children": kids + self.lights(b, name)}]


class Bridge(Raised):
    word = "B"
    RISE = 3.0
    RAMP = 34.0
    RIVER_REACH = 150.0

    def __init__(self, length):
        super().__init__(length)
        self.span = self.length - 2 * self.RAMP
        if self.span < 12:
            raise ValueError("a bridge needs %.0f m for its ramps and at least 12 m of span" % (2 * self.RAMP))

    def height(self, s):
        t = s - self.seg.s0
        return self.RISE * smooth(min(t, self.length - t) / self.RAMP)

    def build(self, b, number):
        name = "Bridge%d" % number
        kids = []
        n = int(math.ceil(self.RAMP / self.SLAB))
        s0 = self.seg.s0
        cuts = [self.RAMP * i / n for i in range(n + 1)]
        for i, (a, c) in enumerate(zip(cuts, cuts[1:])):
            kids.append(self.slab(b, "%sRampIn%d" % (name, i + 1), s0 + a, s0 + c))
            kids.append(self.slab(b, "%sRampOut%d" % (name, i + 1), self.seg.s1 - c, self.seg.s1 - a))
        # The deck: a slab with parapets and no bank under it, on two piers in the river.
        deck = self.slab(b, name + "Deck", s0 + self.RAMP, s0 + self.RAMP + self.span, embankment=False)
        kids.append(deck)
        for k, v in enumerate((-self.span / 4, self.span / 4)):
            (x, _, z), h = b.at(self.mid() + v)
            kids.append({"name": "%sPier%d" % (name, k + 1), "position": [r2(x), 0, r2(z)], "rotation": [0, r2(h), 0],
                         "children": [_box("Column", (0, (self.RISE - 0.8) / 2, 0), (14, self.RISE - 0.8, 1.6), STONE,
                                           solid=True)]})
        (x, _, z), h = b.at(self.mid())
        kids.append({"template": "Water", "name": name + "River", "position": [r2(x), 0, r2(z)], "rotation": [0, r2(h), 0],
                     "scale": [2 * self.RIVER_REACH, 1, r2(self.span - 1.0)]})
        b.exclude(self.seg.s0 - 2, self.seg.s1 + 2)
        return [{"name": name, "children": kids + self.lights(b, name)}]

    def clear_points(self, b):
        out = []
        for k in range(-int(self.RIVER_REACH // 4), int(self.RIVER_REACH // 4) + 1):
            for v in (-self.span / 2, 0.0, self.span / 2):
                p, _ = self.world(b, k * 4.0, v)
                out.append((p[0], p[2]))
        return out


class NarrowStreet(Piece):
    """One way only, along the course. The carriageway is the bus's lane and a little more,
    laid over the course's right lane; cars stand parked in bays along both kerbs."""

    word = "N"
    CARRIAGE = 6.4       # the carriageway's width, centred on the bus's lane
    PARKING = 2.2        # a parking strip each side
    PAVE = 2.5

    def build(self, b, number):
        name = "OldTown%d" % number
        p, h = b.at(self.mid(), LANE)
        kids = [{"template": "NarrowStreet", "name": name + "Street", "position": [r2(p[0]), 0, r2(p[2])],
                 "rotation": [0, r2(h), 0], "scale": [1, 1, r2(self.length)]}]
        half = self.CARRIAGE / 2
        rng = b.rng
        n = 0
        for side in (1, -1):
            # Bays 6 m long; some stand empty.
            lane_u = LANE + side * (half + self.PARKING / 2)
            t = 3.0
            while t + 6 <= self.length - 3:
                q, hh = b.at(self.seg.s0 + t, lane_u)
                kids.append(_box("%sBayLine%d" % (name, len(kids)), (q[0], 0.026, q[2]), (self.PARKING, 0.02, 0.12),
                                 (0.93, 0.93, 0.88, 1), shadows=False, rotation=[0, r2(hh), 0]))
                n += 1
                if rng.random() < 0.8:
                    q, hh = b.at(self.seg.s0 + t + 3, lane_u)
                    kids.append(parked_car("%sCar%d" % (name, n), q, hh + (180 if rng.random() < 0.5 else 0),
                                           number * 11 + n))
                t += 6
            q, hh = b.at(self.seg.s0 + t, lane_u)
            kids.append(_box("%sBayLine%d" % (name, len(kids)), (q[0], 0.026, q[2]), (self.PARKING, 0.02, 0.12),
                             (0.93, 0.93, 0.88, 1), shadows=False, rotation=[0, r2(hh), 0]))
        # Old houses shoulder to shoulder, straight off the pavement.
        palette = ((0.86, 0.72, 0.55), (0.78, 0.62, 0.5), (0.9, 0.84, 0.7), (0.72, 0.66, 0.6), (0.93, 0.88, 0.78))
        nb = 0
        for side in (1, -1):
            edge = LANE + side * (half + self.PARKING + 0.3 + self.PAVE)
            t = 0.0
            while t < self.length - 5:
                width = min(rng.uniform(7, 11), self.length - t)
                depth, height = rng.uniform(9, 12), rng.choice((8, 9.5, 11, 12.5)) * rng.uniform(0.95, 1.05)
                c = palette[rng.randrange(len(palette))]
                nb += 1
                q, hh = b.at(self.seg.s0 + t + width / 2, edge + side * depth / 2)
                kids.append({"template": "Building", "name": "%sHouse%d" % (name, nb), "position": [r2(q[0]), 0, r2(q[2])],
                             "rotation": [0, r2(hh), 0], "scale": [r2(depth), r2(height), r2(width - 0.2)],
                             "overrides": {"Body#MeshRenderer": {"color": [c[0], c[1], c[2], 1],
                                                                 "material": "facade_brick" if nb % 3 else "facade_house"}}})
                t += width
        # The one-way sign at the way in, and no entry at the far end for those coming the other way.
        kids.append(street_sign("%sOneWay" % name, b.at(self.seg.s0 + 2, LANE + half + self.PARKING + 0.8)[0], h,
                                (0.1, 0.3, 0.75, 1), "arrow"))
        kids.append(street_sign("%sNoEntry" % name, b.at(self.seg.s1 - 2, LANE - half - self.PARKING - 0.8)[0], h + 180,
                                (0.8, 0.1, 0.1, 1), "bar"))
        for k, s in enumerate(range(int(self.seg.s0) + 10, int(self.seg.s1) - 5, 22)):
            side = 1 if k % 2 else -1
            q, hh = b.at(s, LANE + side * (half + self.PARKING + 1.2))
            kids.append({"template": "StreetLight", "name": "%sLight%d" % (name, k + 1), "position": [r2(q[0]), 0, r2(q[2])],
                         "rotation": [0, r2(hh + (0 if side > 0 else 180)), 0]})
        b.exclude(self.seg.s0 - 3, self.seg.s1 + 3)
        return [{"name": name, "children": kids}]


def street_sign(name, p, heading, color, face):
    """A sign on a pole facing traffic that runs along `heading`: a round disc with a white
    bar (no entry) or a blue plate with a white arrow ahead (one way)."""
    plate = [{"name": "Disc", "position": [0, 2.5, 0], "rotation": [90, 0, 0], "scale": [0.7, 0.05, 0.7],
              "components": [_mesh("cylinder", color, emissive=tuple(c * 0.4 for c in color[:3]))]}]
    if face == "bar":
        plate.append(_box("Bar", (0, 2.5, 0.04), (0.5, 0.12, 0.02), (1, 1, 1, 1)))
    elif face in ("parking", "bus"):
        plate = [_box("Plate", (0, 2.5, 0), (0.7, 0.7, 0.05), color)]
        if face == "parking":  # a white P
            plate += [_box("Stem", (-0.1, 2.5, 0.035), (0.08, 0.46, 0.02), (1, 1, 1, 1)),
                      _box("Bowl", (0.04, 2.64, 0.035), (0.28, 0.2, 0.02), (1, 1, 1, 1))]
        else:  # a white bus from the side
            plate += [_box("Body", (0, 2.5, 0.035), (0.5, 0.22, 0.02), (1, 1, 1, 1))]
    else:
        plate += [_box("Arrow", (0, 2.45, 0.04), (0.1, 0.4, 0.02), (1, 1, 1, 1)),
                  _box("Head", (0, 2.67, 0.04), (0.3, 0.1, 0.02), (1, 1, 1, 1))]
    return {"name": name, "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(heading), 0],
            "components": [_solid((0.15, 2.8, 0.15), (0, 1.4, 0))],
            "children": [{"name": "Pole", "position": [0, 1.15, 0], "scale": [0.09, 2.3, 0.09],
                          "components": [_mesh("cylinder", (0.28, 0.3, 0.32, 1))]}] + plate}


class TurnJunction(Piece):
    """A signal junction where the course turns left: in from -v, out along -u. `tee`: the
    road ahead ends there (a T-junction of the road across); else a crossroads."""

    REACH = 30.0       # from the piece's start to the junction's centre, and on to its end
    TURN = 14.0        # the radius the bus turns on

    def __init__(self, tee):
        super().__init__(2 * self.REACH)
        self.tee = tee
        self.word = "TL" if tee else "XL"

    def centre(self):
        f, seg = forward(self.seg.h0), self.seg
        return (seg.p0[0] + f[0] * self.REACH, seg.p0[1] + f[1] * self.REACH)

    def local(self, u, v):
        c, f, r = self.centre(), forward(self.seg.h0), right(self.seg.h0)
        return (c[0] + r[0] * u + f[0] * v, 0.0, c[1] + r[1] * u + f[1] * v)

    def pose(self, s):
        t = s - self.seg.s0
        if t <= self.REACH:
            return super().pose(s)
        p = self.local(-(t - self.REACH), 0.0)
        return (p[0], p[2]), self.seg.h0 + 90

    def world(self, b, u, v, y=0.0):
        p = self.local(u, v)
        return (p[0], y, p[2]), self.seg.h0

    def route(self, b):
        r, k = self.TURN, self.TURN - LANE   # the turn's centre is at (-k, -k)
        pts = [(LANE, -self.REACH + 10.0 * i) for i in range(int((self.REACH - k) // 10) + 1)]
        steps = 10
        for i in range(steps + 1):
            a = math.pi / 2 * i / steps
            pts.append((-k + r * math.cos(a), -k + r * math.sin(a)))
        u = -k - 10.0
        while u > -self.REACH:
            pts.append((u, LANE))
            u -= 10.0
        pts.append((-self.REACH, LANE))
        return [self.local(u, v) for u, v in pts]

    def build(self, b, number):
        name = "Turn%d" % number
        h = self.seg.h0
        c = self.local(0, 0)
        kids = []
        timing = b.d.get("lights", {})
        over = {"overrides": {"#ChowkSignalManager": timing}} if timing else {}
        if self.tee:
            # The road across runs along u; the bus comes up the side road.
            kids.append(dict({"template": "JunctionThreeWay", "name": name, "position": [r2(c[0]), 0, r2(c[2])],
                              "rotation": [0, r2(h - 90), 0]}, **over))
            kids.append({"template": "CrossingCornersT", "name": name + "Corners", "position": [r2(c[0]), 0, r2(c[2])],
                         "rotation": [0, r2(h - 90), 0]})
        else:
            kids.append(dict({"template": "JunctionFourWay", "name": name, "position": [r2(c[0]), 0, r2(c[2])],
                              "rotation": [0, r2(h), 0]}, **over))
            kids.append({"template": "CrossingCorners", "name": name + "Corners", "position": [r2(c[0]), 0, r2(c[2])],
                         "rotation": [0, r2(h), 0]})
        half = (self.REACH - 5) / 2
        roads = [("In", 0, -(5 + half), 0, self.REACH - 5), ("Out", -(5 + half), 0, 90, self.REACH - 5)]
        side = [("Right", 5 + 25, 0, -90)] + ([] if self.tee else [("Ahead", 0, 5 + 25, 0)])
        roads += [(n, u, v, turn, 50.0) for n, u, v, turn in side]
        for arm, u, v, turn, length in roads:
            p = self.local(u, v)
            kids.append({"template": "Road", "name": name + arm, "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h + turn), 0], "scale": [1, 1, r2(length)]})
        traffic = []
        for arm, u, v, turn in side:
            du, dv = (1.0, 0.0) if arm == "Right" else (0.0, 1.0)
            p = self.local(du * 58, dv * 58)
            kids.append({"template": "BusRespawn", "name": name + arm + "End", "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h + turn), 0], "scale": [1.6, 1, 1]})
            traffic.append(b.loop(c, h + turn + 90, 12.0, 51.0))
        # The lane in is for turning left: arrows painted on it.
        for k, v in enumerate((-24.0, -14.0)):
            p = self.local(LANE, v)
            arrow = [_box("Shaft", (0, 0.026, 0.6), (0.22, 0.02, 2.4), (0.93, 0.93, 0.88, 1), shadows=False),
                     _box("Bend", (-0.45, 0.026, -0.6), (1.1, 0.02, 0.22), (0.93, 0.93, 0.88, 1), shadows=False),
                     _box("Head", (-1.0, 0.026, -0.6), (0.25, 0.02, 0.6), (0.93, 0.93, 0.88, 1), shadows=False)]
            kids.append({"name": "%sArrow%d" % (name, k + 1), "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h), 0], "children": arrow})
        kids += b.cars_on(traffic, name, "Roads/" + name, number * 5)
        b.exclude(self.seg.s0 - 4, self.seg.s1 + 4)
        return [{"name": name, "children": kids}]

    def clear_points(self, b):
        out = [self.local(k * 4.0, 0) for k in range(0, 16)]
        if not self.tee:
            out += [self.local(0, k * 4.0) for k in range(0, 16)]
        return [(p[0], p[2]) for p in out]


# A challenge station between parked cars: the bus pulls out past the car behind the bay,
# swings into the gap and, leaving, pulls out round the car ahead of it. Distances from the
# bay's centre along the course: where each swing begins and ends, and the cars' places.
GAP_SHIFT = 3.0
GAP_SWINGS = ((-54.0, -38.0, 1), (-25.0, -9.0, -1), (3.0, 19.0, 1), (33.0, 47.0, -1))
GAP_CARS = (-34.0, 24.0)


def route_shift(b, s):
    """How far left of the bus's lane the route runs at `s`."""
    if not b.d.get("station_between_cars"):
        return 0.0
    t, out = s - b.d["station"], 0.0
    for a, c, way in GAP_SWINGS:
        if t >= c:
            out += way * GAP_SHIFT
        elif t > a:
            out += way * GAP_SHIFT * smooth((t - a) / (c - a))
    return out


def route_marks(b):
    """Extra route points where the route swings, 2 m apart."""
    if not b.d.get("station_between_cars"):
        return []
    s0 = b.d["station"]
    return [s0 + a + 2.0 * k for a, c, _ in GAP_SWINGS for k in range(int((c - a) / 2) + 1)]


def station_cars(b):
    """The cars parked in the lane behind and ahead of the station bay."""
    if not b.d.get("station_between_cars"):
        return []
    out = []
    for k, t in enumerate(GAP_CARS, 1):
        p, h = b.at(b.d["station"] + t, LANE)
        out.append(parked_car("StationCar%d" % k, p, h, 40 + k))
    return out


class Straight(Piece):
    """A straight stretch of the ordinary road with something of its own beside or on it."""

    plain = True

    def road(self, b, name):
        p, h = b.at(self.mid())
        return {"template": "Road", "name": name + "Road", "position": [r2(p[0]), 0, r2(p[2])],
                "rotation": [0, r2(h), 0], "scale": [1, 1, r2(self.length)]}


class CarPark(Straight):
    """A car park off the right-hand pavement: two rows of marked bays either side of an
    aisle, most of them taken, a way in across the pavement and a sign."""

    word = "P"
    NEAR, DEPTH = 10.2, 26.0     # from the course's centre line to the car park's edges

    def build(self, b, number):
        name = "CarPark%d" % number
        h = b.at(self.mid())[1]
        white = (0.93, 0.93, 0.88, 1)
        def at(s, u, y):
            (x, _, z), _ = b.at(s, u)
            return (x, y, z)
        far = self.NEAR + self.DEPTH
        kids = [self.road(b, name),
                _box(name + "Surface", at(self.mid(), (self.NEAR + far) / 2, 0.01), (self.DEPTH, 0.02, self.length - 2),
                     (1, 1, 1, 1), "asphalt", shadows=False, rotation=[0, r2(h), 0]),
                _box(name + "Way", at(self.seg.s0 + 6, 7.5, 0.07), (5.8, 0.13, 6.0), (1, 1, 1, 1), "asphalt",
                     shadows=False, rotation=[0, r2(h), 0])]
        kids[1]["tag"] = "road"
        rng, n = b.rng, 0
        rows = ((self.NEAR + 0.5, self.NEAR + 5.5), (far - 5.5, far - 0.5))
        for r, (u0, u1) in enumerate(rows):
            s = self.seg.s0 + 14
            while s + 2.5 < self.seg.s1 - 2:
                kids.append(_box("%sLine%d_%d" % (name, r, int(s)), at(s, (u0 + u1) / 2, 0.026), (5.0, 0.02, 0.12), white,
                                 shadows=False, rotation=[0, r2(h), 0]))
                if rng.random() < 0.75:
                    n += 1
                    kids.append(parked_car("%sCar%d" % (name, n), at(s + 1.25, (u0 + u1) / 2, 0),
                                           h + (90 if (r + n) % 2 else -90), number * 13 + n))
                s += 2.5
        kids.append(street_sign(name + "Sign", at(self.seg.s0 + 11, 5.6, 0), h, (0.1, 0.3, 0.75, 1), "parking"))
        for k, s in enumerate((self.seg.s0 + 12, self.seg.s1 - 8)):
            p = at(s, (self.NEAR + far) / 2, 0)
            kids.append({"template": "StreetLight", "name": "%sLight%d" % (name, k + 1), "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h), 0]})
        b.exclude(self.seg.s0 - 2, self.seg.s1 + 2, 1)
        return [{"name": name, "children": kids}]

    def clear_points(self, b):
        out = []
        for k in range(int(self.length // 6) + 1):
            for u in (self.NEAR + 6, self.NEAR + self.DEPTH / 2, self.NEAR + self.DEPTH - 2):
                p = b.at(self.seg.s0 + 6 * k, u)[0]
                out.append((p[0], p[2]))
        return out


class BusLane(Straight):
    """The bus's lane kept for buses: painted red, a solid line beside it, the word on the
    road and a blue sign at the start."""

    word = "U"

    def build(self, b, number):
        name = "BusLane%d" % number
        p, h = b.at(self.mid(), LANE + 0.1)
        kids = [self.road(b, name),
                # Over the asphalt and under the lines, each a clear centimetre apart.
                _box(name + "Paint", (p[0], 0.025, p[2]), (3.6, 0.012, self.length - 1), (0.62, 0.16, 0.12, 1),
                     shadows=False, rotation=[0, r2(h), 0]),
                _box(name + "Line", b.at(self.mid(), 0.45, 0.04)[0], (0.25, 0.012, self.length - 1),
                     (0.93, 0.93, 0.88, 1), shadows=False, rotation=[0, r2(h), 0])]
        s = self.seg.s0 + 8
        while s < self.seg.s1 - 6:
            q = b.at(s, LANE)[0]
            kids.append({"name": "%sWord%d" % (name, int(s)), "position": [r2(q[0]), 0, r2(q[2])],
                         "rotation": [0, r2(h), 0], "children": bus_word()})
            s += 40
        kids.append(street_sign(name + "Sign", b.at(self.seg.s0 + 3, LANE + 3.3)[0], h, (0.1, 0.3, 0.75, 1), "bus"))
        return [{"name": name, "children": kids}]


def bus_word():
    """BUS painted along the lane, read from the driver's seat: letters of white bars."""
    white = (0.95, 0.95, 0.92, 1)
    bars = []
    def bar(x, z, w, d):
        bars.append(_box("Bar%d" % len(bars), (x, 0.04, z), (w, 0.012, d), white, shadows=False))
    # Letters a metre wide and 2.4 m long; read in the way of travel, B nearest.
    for k, letter in enumerate("BUS"):
        z0 = 3.6 - k * 3.2   # the letter's near end
        if letter == "B":
            bar(-0.45, z0 - 1.2, 0.15, 2.4)
            for z in (z0, z0 - 1.2, z0 - 2.4):
                bar(0, z, 0.9, 0.15)
            bar(0.45, z0 - 0.6, 0.15, 1.2)
            bar(0.45, z0 - 1.8, 0.15, 1.2)
        elif letter == "U":
            bar(-0.45, z0 - 1.2, 0.15, 2.4)
            bar(0.45, z0 - 1.2, 0.15, 2.4)
            bar(0, z0, 0.9, 0.15)
        else:
            for z in (z0, z0 - 1.2, z0 - 2.4):
                bar(0, z, 0.9, 0.15)
            bar(0.45, z0 - 0.6, 0.15, 1.2)
            bar(-0.45, z0 - 1.8, 0.15, 1.2)
    return bars


def _look(number):
    from blocks import car_look
    return car_look(number)


def parked_car(name, p, heading, number):
    """A car that stays where it is parked: solid, with no body of its own to push."""
    look = _look(number)
    return {"name": name, "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(heading), 0],
            "components": [_solid((1.8, 1.3, 4.2), (0, 0.85, 0))],
            "children": [{"name": "Chassis", "components": [_mesh(look["mesh"], look["color"])]}]}


def make(word):
    """The piece a course word names, or None when it names none."""
    text = word[0] if isinstance(word, tuple) else word
    kind, rest = text[:1], text[1:]
    if text == "O":
        return Roundabout()
    if text in ("XL", "TL"):
        return TurnJunction(text == "TL")
    if text in ("XR", "TR"):
        from right_turns import RightTurn
        return RightTurn(text == "TR")
    args = [float(x) for x in rest.split(":")] if rest else []
    if kind == "P" and len(args) == 1:
        return CarPark(*args)
    if kind == "U" and len(args) == 1:
        return BusLane(*args)
    if kind == "H" and len(args) == 2:
        return Hill(*args)
    if kind == "B" and len(args) == 1:
        return Bridge(*args)
    if kind == "N" and len(args) == 1:
        return NarrowStreet(*args)
    if kind == "D" and len(args) == 1:
        from dual_carriageway import DualCarriageway
        return DualCarriageway(*args)
    return None


def segments(course):
    return [seg for seg in course.segments if seg.kind == "piece"]


def of(course):
    return [seg.piece for seg in segments(course)]


def check_clear(b, d):
    """Bays, checkpoints, the pump and the hazards stand on plain road, not on a piece."""
    things = [("the station", d["station"]), ("the final bay", d["final"])]
    things += [("a checkpoint", s) for s in d.get("checkpoints", ())]
    things += [("the pump", d["pump"])] if "pump" in d else []
    for key in ("hurdles", "parked", "obstacles"):
        things += [("a %s entry" % key, s) for s in d.get(key, ())]
    for piece in of(b.course):
        for what, s in things:
            # A straight piece is ordinary road, but for the pump's place beside a car park.
            if isinstance(piece, Straight) and not (isinstance(piece, CarPark) and what == "the pump"):
                continue
            if piece.seg.s0 - 12 <= s <= piece.seg.s1 + 12:
                raise ValueError("%s: %s at s = %.0f lies on or beside the %s from %.0f to %.0f" %
                                 (d["name"], what, s, type(piece).__name__, piece.seg.s0, piece.seg.s1))
