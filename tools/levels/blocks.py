"""Turns a level description into the nodes of its level file: the road and its junctions,
the bays with their shelters, the route, checkpoints, respawn zones, traffic on loops round
the side roads, hazards, the town along the street (buildings, trees, street lights) and
the blocks and skyline behind it."""

import math
import random

import bend_lines
import challenge
import crowds
import horizon
import pieces as road_pieces
from course import LANE, Course, forward, right

ARM = 50.0            # side roads run this far from a junction's centre
PAVE_OUT = 9.8        # the pavement's outer edge from the centre line
ROUTE_STEP = 10.0     # route points on straights; closer on curves
CURVE_STEP_DEG = 8.0


def r1(v):
    return round(v, 2)


def node(name, pos, heading=0.0, template=None, **extra):
    n = {}
    if template:
        n["template"] = template
    n["name"] = name
    n["position"] = [r1(pos[0]), r1(pos[1]), r1(pos[2])]
    if abs(heading) > 1e-6:
        n["rotation"] = [0, r1(heading), 0]
    n.update(extra)
    return n


# The kinds of tree and car the town's models hold, and the colours cars come in.
TREES = ("Broadleaf", "Broadleaf", "Conifer", "Poplar")
CARS = ("Saloon", "Hatchback", "Estate", "Van", "Taxi")
CAR_PAINT = ((0.75, 0.12, 0.1), (0.15, 0.3, 0.6), (0.92, 0.92, 0.9), (0.2, 0.2, 0.22), (0.45, 0.55, 0.35),
             (0.7, 0.7, 0.72), (0.1, 0.42, 0.5))


def car_look(number):
    """The model and paint of the n-th car of a level (a taxi is always yellow)."""
    kind = CARS[(number * 3) % len(CARS)]
    paint = (0.95, 0.75, 0.12) if kind == "Taxi" else CAR_PAINT[(number * 5) % len(CAR_PAINT)]
    return {"mesh": "Cars/" + kind, "color": [paint[0], paint[1], paint[2], 1]}


# Half the length of each kind of car, where its lamps sit at the front and the back.
CAR_HALF_LENGTH = {"Saloon": 2.38, "Hatchback": 2.03, "Estate": 2.43, "Van": 2.58, "Taxi": 2.38}


def car_lamps(number):
    """A traffic car's lamps moved to the ends of its model (see car_look)."""
    half = CAR_HALF_LENGTH[CARS[(number * 3) % len(CARS)]]
    return {"Body/Lamps/Front": {"position": [0, 0, -half]}, "Body/Lamps/Rear": {"position": [0, 0, half]}}


def facade(number, height):
    """The kind of building the n-th of a level is, by its height: offices among the tall
    ones, houses among the low ones, flats over shops (plastered or brick) between. Picked
    by its number, so the rest of the town stays where it was."""
    turn = (number * 7) % 10
    if height >= 20:
        return "facade_office" if turn < 6 else "facade_flats"
    if height <= 9:
        return "facade_house" if turn < 5 else "facade_brick"
    return "facade_brick" if turn < 4 else "facade_flats"


class LevelBuilder:
    def __init__(self, d):
        self.d = d
        self.course = Course(d["course"], behind=d.get("behind", 30.0))
        self.rng = random.Random(d["seed"])
        self.keep_out = []  # (s0, s1, side) where no building, tree or light stands; side +1 right, -1 left, 0 both
        for s0, s1, side in d.get("keep_clear", ()):
            self.exclude(s0, s1, side)

    # -- placing along the course -------------------------------------------------------
    def at(self, s, lateral=0.0, y=0.0):
        (x, z), h = self.course.pose(s, lateral)
        return (x, y, z), h

    def place(self, name, template, s, lateral=0.0, turn=0.0, y=0.0, **extra):
        p, h = self.at(s, lateral, y)
        return node(name, p, h + turn, template, **extra)

    def exclude(self, s0, s1, side=0):
        self.keep_out.append((s0, s1, side))

    def excluded(self, s, side, margin=0.0):
        return any(a - margin <= s <= b + margin and (k == 0 or k == side) for a, b, k in self.keep_out)

    # -- the road ----------------------------------------------------------------------
    def road(self):
        pieces, n = [], 0
        for seg in self.course.segments:
            if seg.kind == "straight":
                n += 1
                p, h = self.at(seg.s0 + seg.length / 2)
                pieces.append(node("Road%d" % n, p, h, "Road", scale=[1, 1, r1(seg.length)]))
            elif seg.kind == "curve":
                # Short pieces, so the lines and kerbs of neighbours meet without a visible step.
                steps = max(2, int(math.ceil(math.degrees(seg.length / seg.radius) / 4.0)))
                dtheta = seg.length / seg.radius / steps
                piece = 2 * (seg.radius + PAVE_OUT) * math.tan(dtheta / 2) + 0.05
                for i in range(steps):
                    n += 1
                    p, h = self.at(seg.s0 + seg.length * (i + 0.5) / steps)
                    pieces.append(node("Road%d" % n, p, h, "Road", scale=[1, 1, r1(piece)]))
                # The outside of a bend (left of a right turn) is open ground: nothing stands there.
                self.exclude(seg.s0 - 5, seg.s1 + 5, seg.turn)
            elif seg.kind == "piece":
                n += 1
                pieces.extend(seg.piece.build(self, n))
        return {"name": "Roads", "children": pieces}

    def junctions(self):
        out, traffic, zones = [], [], []
        for j, seg in enumerate(self.course.junctions(), 1):
            centre = seg.s0 + 5
            p, h = self.at(centre)
            kind = seg.junction
            template = "JunctionFourWay" if kind == "X4" else "JunctionThreeWay"
            timing = self.d.get("lights", {})
            over = {"#ChowkSignalManager": timing} if timing else {}
            jn = node("Junction%d" % j, p, h, template, **({"overrides": over} if over else {}))
            corners = node("J%dCorners" % j, p, h, "CrossingCorners" if kind == "X4" else "CrossingCornersT")
            sides = (1, -1) if kind == "X4" else (1,)
            arms = []
            r = right(h)
            for side in sides:
                mid = 5 + ARM / 2
                q = (p[0] + r[0] * mid * side, 0, p[2] + r[1] * mid * side)
                arms.append(node("J%dArm%s" % (j, "Right" if side > 0 else "Left"), q, h - 90 * side, "Road",
                                 scale=[1, 1, ARM]))
                end = (p[0] + r[0] * (5 + ARM + 3) * side, 0, p[2] + r[1] * (5 + ARM + 3) * side)
                water = self.d.get("water_arm") == (j, side)
                if water:
                    wp = (p[0] + r[0] * (ARM - 4) * side, 0, p[2] + r[1] * (ARM - 4) * side)
                    zones.append(node("Water%d" % j, wp, h - 90 * side, "Water", scale=[10, 1, 14]))
                else:
                    zones.append(node("RespawnJ%d%s" % (j, "R" if side > 0 else "L"), end, h - 90 * side, "BusRespawn",
                                      scale=[1.6, 1, 1]))
            out.append(jn)
            out.append(corners)
            out.extend(arms)
            self.exclude(centre - 14, centre + 14)
            if kind == "X4" and self.d.get("through_traffic"):
                # Cars drive over the crossroads, across the bus's way, on their own green.
                traffic += challenge.through_traffic(self, j, p, h)
            else:
                # Cars go round each side road: out along one lane, about at its end, back along
                # the other and about again short of the crossing, so they keep off the bus's way.
                loops = [self.loop(p, h, side * 12.0, side * (5 + ARM - 4)) for side in sides]
                traffic += self.cars_on(loops, "J%d" % j, "Traffic", j * 7)
        return out, traffic, zones

    def cars_on(self, loops, prefix, folder, look):
        """The level's traffic cars spread round `loops`, each on a looped path of its own
        (named prefix + "Car<n>" and "...Path", the paths to be placed under `folder`)."""
        out, cars, speed = [], self.d.get("cars", 2), self.d.get("car_speed", 6.0)
        for c in range(cars):
            loop = loops[c % len(loops)]
            k = ((c // len(loops)) * len(loop)) // max(1, (cars + len(loops) - 1) // len(loops))
            pts = loop[k:] + loop[:k]
            name = "%sCar%d" % (prefix, c + 1)
            out.append({"name": name + "Path", "components": [{"type": "WaypointPath", "loop": True}],
                        "children": [node("P%d" % i, q) for i, q in enumerate(pts)]})
            out.append(node(name, pts[0], 0, "TrafficCar", overrides={
                "#PathMover": {"path": "/%s/%sPath" % (folder, name), "speed": speed},
                "#NavAgent": {"speed": speed},
                "Body/Chassis#MeshRenderer": car_look(look + c), **car_lamps(look + c)}))
        return out

    def loop(self, p, h, a, b):
        """Points round a side road from `a` to `b` metres along it (right of the course is +,
        `a` the nearer end)."""
        if a > b:  # the side road on the left: the same, seen from the other way
            return self.loop(p, h + 180, -a, -b)
        r, f = right(h), forward(h)
        def pt(along, across):  # across: + toward the course's own start side
            return (r1(p[0] + r[0] * along - f[0] * across), 0, r1(p[2] + r[1] * along - f[1] * across))
        pts = []
        x = a
        while x < b:
            pts.append(pt(x, LANE))
            x += 10
        for i in range(1, 6):
            t = math.pi * i / 6
            pts.append(pt(b + LANE * math.sin(t), LANE * math.cos(t)))
        x = b
        while x > a:
            pts.append(pt(x, -LANE))
            x -= 10
        for i in range(1, 6):
            t = math.pi * i / 6
            pts.append(pt(a - LANE * math.sin(t), -LANE * math.cos(t)))
        return pts

    # -- the mission -------------------------------------------------------------------
    def bays(self):
        d = self.d
        for s in (d["station"], d["final"]):
            if not self.course.straight_between(s - 25, s + 8):
                raise ValueError("%s: a bay at s = %.0f needs straight road from 25 m before it" % (d["name"], s))
        tight = challenge.bay_overrides(d, True).get("overrides", {})
        station = self.place("Station", "StationBay", d["station"], LANE, overrides={**tight, **crowds.station_looks(d)})
        final = self.place("FinalStop", "FinalBay", d["final"], LANE, active=False, **challenge.bay_overrides(d, False))
        # Each stop (the bay paints its own box): the flag at the kerb ahead of the bay's stop
        # sign, clear of it, and the shelter at the kerb behind the waiting people, where it
        # shows both from the road and from the camera at the door.
        stop = []
        for i, s in enumerate((d["station"], d["final"]), 1):
            stop.append(self.place("StopSign%d" % i, "BusStopSign", s + 9.0, LANE + 2.95, 90))
            stop.append(self.place("Shelter%d" % i, "BusShelter", s - 6.2, LANE + 3.9, 180))
            self.exclude(s - 18, s + 10, 1)
        import districts  # it builds on this module
        walls = districts.station_walls(d, d["station"]) if "district" in d else {}
        stop.append(self.place("StationHouse", "BusStation", d["station"] - 4.0, PAVE_OUT + 5.1, overrides=walls))
        return {"name": "Bays", "children": [station, final]}, stop + road_pieces.station_cars(self)

    def route(self):
        d = self.d
        pts, s = [], 8.0
        end = d["final"]
        while s < end - 1e-6:
            seg = self.course.segment_at(s)
            if seg.kind == "piece" and not seg.piece.plain:  # its own way, from where the road before ends
                way = seg.piece.route(self)[:-1]
                joined = pts and not isinstance(pts[-1], tuple) and abs(pts[-1] - seg.s0) < 0.5
                pts += way[1:] if joined else way
                s = seg.s1 + 1e-4
                continue
            pts.append(s)
            if seg.kind == "curve":
                step = min(ROUTE_STEP, (seg.radius + seg.turn * LANE) * math.radians(CURVE_STEP_DEG))
            else:
                step = ROUTE_STEP
            nxt = s + step
            # Points on every bay's centre and at the ends of curves.
            for mark in [d["station"]] + road_pieces.route_marks(self) + [
                    x for g in self.course.curves() + road_pieces.segments(self.course) for x in (g.s0, g.s1)]:
                if s + 0.5 < mark < nxt - 0.5:
                    nxt = mark
            s = nxt
        pts.append(end)
        if d["station"] not in pts:
            raise ValueError("route misses the station")
        children = []
        for i, s in enumerate(pts):
            p = s if isinstance(s, tuple) else self.at(s, LANE - road_pieces.route_shift(self, s) -
                                                       bend_lines.bend_shift(self.course, s))[0]
            children.append(node("P%d" % i, p))
        return {"name": "Route", "components": [{"type": "WaypointPath"}], "children": children}

    def checkpoints(self):
        out = []
        for i, s in enumerate(self.d["checkpoints"]):
            out.append(self.place("CheckPoint" if i == 0 else "CheckPoint%d" % (i + 1), "CheckPoint", s))
        return out

    def ends(self):
        """Respawn zones where the road ends and outside the bends the bus could run off."""
        c = self.course
        zones = [self.place("RespawnStart", "BusRespawn", c.segments[0].s0 - 3, 0, scale=[2, 1, 1]),
                 self.place("RespawnEnd", "BusRespawn", c.end + 3, 0, scale=[2, 1, 1])]
        open_bends = self.d.get("open_bends", ())
        for i, seg in enumerate(c.curves(), 1):
            if i in open_bends:
                continue
            n = max(1, int(seg.length // 14))
            for k in range(n):
                s = seg.s0 + seg.length * (k + 0.5) / n
                zones.append(self.place("RespawnBend%d_%d" % (i, k + 1), "BusRespawn", s, seg.turn * (PAVE_OUT + 4.0),
                                        90))
        return zones

    def hazards(self):
        d, out = self.d, []
        for i, (a, b) in enumerate(d.get("rain", ()), 1):
            out.append(self.place("Rain" if i == 1 else "Rain%d" % i, "Rain", (a + b) / 2, 0, scale=[1, 1, r1(b - a)]))
        for i, s in enumerate(d.get("hurdles", ()), 1):
            out.append(self.place("Hurdle" if i == 1 else "Hurdle%d" % i, "Hurdle", s, LANE))
        for i, s in enumerate(d.get("parked", ()), 1):
            out.append(self.place("Parked%d" % i, "ParkedVehicle", s, -3.4, 180 if i % 2 else 0,
                                  overrides={"Chassis#MeshRenderer": car_look(i + 3)}))
        for i, s in enumerate(d.get("obstacles", ()), 1):
            out.append(self.place("Obstacle%d" % i, "ObstacleCar", s, -2.4, 180))
        pump = []
        if "pump" in d:
            s = d["pump"]
            out.append(self.place("Pump", "Pump", s, 6.4))
            pump.append(self.place("PumpStop", None, s, 7.0))
            out.append(self.place("FuelShop", "FuelShop", s, 15.4))
            self.exclude(s - 12, s + 12, 1)
        return out, pump

    # -- the town ----------------------------------------------------------------------
    def town(self):
        if "district" in self.d:
            import districts  # it builds on this module
            return districts.town(self)
        rng, out = self.rng, []
        # Wall colours (plaster and concrete; brick keeps its own), as many as the draws below expect.
        palette = [(0.91, 0.86, 0.77), (0.66, 0.76, 0.79), (0.85, 0.79, 0.64), (0.93, 0.76, 0.62), (0.95, 0.94, 0.9),
                   (0.7, 0.7, 0.68), (0.86, 0.7, 0.6)]
        nb = nt = nl = 0
        for seg in self.course.segments:
            if seg.kind != "straight":
                continue
            for side in (1, -1):
                s = seg.s0 + rng.uniform(0, 4)
                while True:
                    width = rng.uniform(12, 22)
                    if s + width > seg.s1:
                        break
                    mid = s + width / 2
                    if not self.excluded(mid, side, width / 2):
                        depth = rng.uniform(10, 16)
                        height = rng.choice((8, 10, 12, 15, 18, 24, 30)) * rng.uniform(0.9, 1.1)
                        c = palette[rng.randrange(len(palette))]
                        nb += 1
                        body = {"color": [c[0], c[1], c[2], 1], "material": facade(nb, height)}
                        out.append(self.place("Building%d" % nb, "Building", mid, side * (PAVE_OUT + 0.6 + depth / 2),
                                              scale=[r1(depth), r1(height), r1(width)],
                                              overrides={"Body#MeshRenderer": body}))
                    s += width + rng.uniform(2, 5)
        # Trees and street lights along the pavements, bends included.
        s = self.course.segments[0].s0 + 6
        while s < self.course.end - 4:
            for side in (1, -1):
                if not self.excluded(s, side, 3):
                    nt += 1
                    kind = {"Model#MeshRenderer": {"mesh": "Trees/" + TREES[(nt * 5) % len(TREES)]}}
                    out.append(self.place("Tree%d" % nt, "Tree", s + (0 if side > 0 else 10), side * 8.4,
                                          overrides=kind))
            s += 20
        s = self.course.segments[0].s0 + 14
        side = 1
        while s < self.course.end - 4:
            if not self.excluded(s, side, 2):
                nl += 1
                out.append(self.place("Light%d" % nl, "StreetLight", s, side * 5.3, 0 if side > 0 else 180))
            side = -side
            s += 24
        return out

    # -- what fills the view behind the street ------------------------------------------
    def roads_near(self, x, z, clearance):
        """True when a road (the course or a side road at a junction) passes within
        `clearance` metres of (x, z)."""
        for q in self.road_points:
            if (q[0] - x) ** 2 + (q[1] - z) ** 2 < clearance * clearance:
                return True
        return False

    def find_road_points(self):
        """Points every 4 m along the course and across each junction's side roads, for
        roads_near."""
        c = self.course
        self.road_points = []
        s = c.segments[0].s0
        while s <= c.end:
            self.road_points.append(self.course.pose(s)[0])
            s += 4.0
        for seg in c.junctions():
            p, h = self.at(seg.s0 + 5)
            r = right(h)
            for k in range(-14, 15):
                d = k * 4.0
                self.road_points.append((p[0] + r[0] * d, p[2] + r[1] * d))
        self.road_points += [q for piece in road_pieces.of(c) for q in piece.clear_points(self)]
        return self.road_points

    def backdrop(self):
        """Blocks behind the street's buildings and a skyline of tall ones further out, so
        that no camera looks out over an empty plain. Plain boxes in facade materials: far
        off, fog does the rest. They keep clear of every road, side roads included."""
        if "district" in self.d:
            import districts
            return districts.backdrop(self)
        rng = random.Random(self.d["seed"] * 31 + 7)
        c = self.course
        self.find_road_points()
        out, n = [], 0
        kinds = ("facade_flats", "facade_brick", "facade_office", "facade_flats")
        palette = ((0.91, 0.86, 0.77), (0.66, 0.76, 0.79), (0.85, 0.79, 0.64), (0.95, 0.94, 0.9), (0.7, 0.7, 0.68))
        rows = ((36.0, 12.0, 20.0, (10, 30), 18.0), (95.0, 30.0, 45.0, (24, 60), 40.0))
        for lateral, w_min, w_max, heights, clear in rows:
            s = c.segments[0].s0 - 40.0
            while s < c.end + 40.0:
                width = rng.uniform(w_min, w_max)
                for side in (1, -1):
                    pose_s = min(max(s, c.segments[0].s0), c.end)
                    (x, z), h = self.course.pose(pose_s, side * (lateral + width / 4))
                    f = forward(h)
                    x, z = x + f[0] * (s - pose_s), z + f[1] * (s - pose_s)
                    if self.roads_near(x, z, clear + width / 2):
                        continue
                    n += 1
                    height = rng.uniform(*heights)
                    col = palette[rng.randrange(len(palette))]
                    body = {"color": [col[0], col[1], col[2], 1], "material": kinds[rng.randrange(len(kinds))]}
                    out.append(node("Block%d" % n, (x, 0, z), h, "Building",
                                    scale=[r1(width * 0.8), r1(height), r1(width)],
                                    overrides={"Body#MeshRenderer": body}))
                s += width + rng.uniform(3, 8)
        return {"name": "Backdrop", "children": out}

    def build(self):
        d = self.d
        road_pieces.check_clear(self, d)
        road = self.road()
        bays, shelters = self.bays()
        junctions, traffic, arm_zones = self.junctions()
        hazards, pump = self.hazards()
        hazards += challenge.crossings(self)
        nodes = [bays, self.route()] + pump + [road] + junctions
        nodes += self.checkpoints() + self.ends() + arm_zones + hazards + list(d.get("extra", ()))
        nodes.append({"name": "Traffic", "children": traffic})
        nodes.append({"name": "Town", "children": shelters + self.town()})
        nodes.append(self.backdrop())
        nodes.append(horizon.infill(self, nodes))
        level = {"title": d["title"]}
        if "fuel" in d:
            level["fuel_minutes"] = d["fuel"]
        level["time"] = d.get("time", "day")
        p, h = self.at(0.0, LANE, 0.3)
        level["start"] = {"position": [r1(p[0]), r1(p[1]), r1(p[2])], "heading": r1(h)}
        level["nodes"] = nodes
        return level

    def route_length(self):
        return self.d["final"] - 8.0
