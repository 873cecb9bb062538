"""Signal junctions where the course turns right: "XR" at a crossroads, "TR" where the road
ahead ends at the road across.

A bus turning right keeps to its own lane, so it turns far tighter than one turning left
across the junction: on square corners its rear wheels would run over the pavement and its
side would take the signal pole with it. Here the kerb at that corner is cut back on a
wide radius, the corner's paving follows it, and the pole for the bus's way stands back
on the pavement before the corner, its stop line ahead of where the turn begins. Arrows on
the lane in show the turn; the traffic keeps to the side roads the bus does not take.

Local coordinates as in pieces.TurnJunction: `u` metres to the right of the way in, `v`
along it from the junction's centre; the way out runs along +u."""

import math

from course import LANE
from pieces import TurnJunction, _box, _mesh, r2
from town_templates import ROAD_HALF

CORNER = 10.0                 # the radius of the cut-back kerb
TURN = CORNER + ROAD_HALF - LANE   # the bus's lane round it: concentric, as far from the kerb as on a straight
CORNER_END = ROAD_HALF + CORNER    # where the kerb's curve meets the straight kerbs, from the centre
POLE_AT = (5.6, -(CORNER_END + 1.0))   # the pole for the bus's way: on the pavement before the curve
STOP_LINE = (LANE + 0.1, -(CORNER_END + 2.5))   # the middle of its stop line
WHITE = (0.93, 0.93, 0.88, 1)


class RightTurn(TurnJunction):
    TURN = TURN

    def __init__(self, tee):
        super().__init__(tee)
        self.word = "TR" if tee else "XR"

    def pose(self, s):
        t = s - self.seg.s0
        if t <= self.REACH:
            return super().pose(s)
        p = self.local(t - self.REACH, 0.0)
        return (p[0], p[2]), self.seg.h0 - 90

    def route(self, b):
        k = CORNER_END   # the turn's centre is at (k, -k), the kerb's own
        pts = [(LANE, -self.REACH + 5.0 * i) for i in range(int((self.REACH - k) // 5) + 1)]
        steps = 12
        for i in range(steps + 1):
            a = math.pi / 2 * i / steps
            pts.append((k - TURN * math.cos(a), -k + TURN * math.sin(a)))
        u = k + 5.0
        while u < self.REACH:
            pts.append((u, -LANE))
            u += 5.0
        pts.append((self.REACH, -LANE))
        return [self.local(u, v) for u, v in pts]

    def side_roads(self):
        """(name, u, v, heading turn) of the roads the bus does not take, the middle of each."""
        return [("Left", -30.0, 0.0, 90)] + ([] if self.tee else [("Ahead", 0.0, 30.0, 0)])

    def build(self, b, number):
        name = "RightTurn%d" % number
        h = self.seg.h0
        c = self.local(0, 0)
        timing = b.d.get("lights", {})
        over = {"#ChowkSignalManager": timing} if timing else {}
        # The pole for the bus's way moved back, in the template's own frame, with its stop line.
        if self.tee:
            template, corners, turn, pole, hidden = "JunctionThreeWay", "CrossingCornersT", -90, "Pole1", "Corner1"
            at = [-POLE_AT[1], 0, -POLE_AT[0]]
        else:
            template, corners, turn, pole, hidden = "JunctionFourWay", "CrossingCorners", 0, "Pole0", "Corner0"
            at = [POLE_AT[0], 0, -POLE_AT[1]]
        line = [r2(STOP_LINE[0] - POLE_AT[0]), 0.5, r2(POLE_AT[1] - STOP_LINE[1])]
        over.update({pole: {"position": at}, pole + "/StopLine": {"position": line}})
        kids = [{"template": template, "name": name, "position": [r2(c[0]), 0, r2(c[2])], "rotation": [0, r2(h + turn), 0],
                 "overrides": over},
                {"template": corners, "name": name + "Corners", "position": [r2(c[0]), 0, r2(c[2])],
                 "rotation": [0, r2(h + turn), 0], "overrides": {hidden: {"active": False}}}]
        kids += self.arms(b, name)
        kids += self.corner(name)
        kids += self.arrows(name)
        traffic = []
        for arm, u, v, turn in self.side_roads():
            du, dv = (-1.0, 0.0) if arm == "Left" else (0.0, 1.0)
            p = self.local(du * 58, dv * 58)
            kids.append({"template": "BusRespawn", "name": name + arm + "End", "position": [r2(p[0]), 0, r2(p[2])],
                         "rotation": [0, r2(h + turn), 0], "scale": [1.6, 1, 1]})
            traffic.append(b.loop(c, h + turn + 90, 12.0, 51.0))
        kids += b.cars_on(traffic, name, "Roads/" + name, number * 5)
        b.exclude(self.seg.s0 - 4, self.seg.s1 + 4)
        return [{"name": name, "children": kids}]

    def arms(self, b, name):
        """The way in and the way out, each in two: the stretch along the corner's curve has
        no kerb or pavement on the corner's side; and the side roads."""
        h = self.seg.h0
        bare = {part: {"active": False} for part in ("KerbRight", "PavementRight", "EdgeRight")}
        near, far = CORNER_END - 5.0, self.REACH - CORNER_END
        roads = [("InNear", 0, -(5 + near / 2), 0, near, bare), ("In", 0, -(CORNER_END + far / 2), 0, far, None),
                 ("OutNear", 5 + near / 2, 0, -90, near, bare), ("Out", CORNER_END + far / 2, 0, -90, far, None)]
        roads += [(arm, u, v, turn, 50.0, None) for arm, u, v, turn in self.side_roads()]
        out = []
        for arm, u, v, turn, length, hide in roads:
            p = self.local(u, v)
            n = {"template": "Road", "name": name + arm, "position": [r2(p[0]), 0, r2(p[2])],
                 "rotation": [0, r2(h + turn), 0], "scale": [1, 1, r2(length)]}
            if hide:
                n["overrides"] = hide
            out.append(n)
        return out

    def corner(self, name):
        """Asphalt out to the curve, and the kerb and paving of the cut-back corner: a kerbed
        quarter of a disc about the curve's centre, its edge tangent to both straight kerbs."""
        h = self.seg.h0
        k = CORNER_END
        mid = (ROAD_HALF - 0.1 + k) / 2
        fill = self.local(mid, -mid)
        out = [dict(_box(name + "CornerAsphalt", (fill[0], 0.009, fill[2]), (k - ROAD_HALF + 0.1, 0.018, k - ROAD_HALF + 0.1),
                         (1, 1, 1, 1), "asphalt", shadows=False, rotation=[0, r2(h), 0]), tag="road")]
        p = self.local(k, -k)
        out.append({"name": name + "CornerPaving", "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(h), 0],
                    "children": [
                        {"name": "Kerb", "position": [0, 0.07, 0], "scale": [2 * CORNER, 0.14, 2 * CORNER],
                         "components": [_mesh("cylinder", (1, 1, 1, 1), "kerb", shadows=False)]},
                        {"name": "Paving", "position": [0, 0.075, 0], "scale": [r2(2 * CORNER - 0.6), 0.15,
                                                                             r2(2 * CORNER - 0.6)],
                         "components": [_mesh("cylinder", (1, 1, 1, 1), "pavement", shadows=False)]}]})
        # The rest of the corner block paved square out to the disc's far side, a little under
        # the disc so the two never fight for the same surface.
        far = k + CORNER
        for name_part, (u0, u1, v0, v1) in (("Block", (k, far, -far, -(ROAD_HALF + 0.3))),
                                            ("Side", (ROAD_HALF + 0.3, k, -far, -k))):
            q = self.local((u0 + u1) / 2, (v0 + v1) / 2)
            out.append(_box(name + "Corner" + name_part, (q[0], 0.0725, q[2]), (u1 - u0, 0.145, v1 - v0),
                            (1, 1, 1, 1), "pavement", shadows=False, rotation=[0, r2(h), 0]))
        # A street light on the corner, set back from the curve.
        q = self.local(k - (CORNER - 1.2) / math.sqrt(2), -k + (CORNER - 1.2) / math.sqrt(2))
        out.append({"template": "StreetLight", "name": name + "CornerLight", "position": [r2(q[0]), 0, r2(q[2])],
                    "rotation": [0, r2(h + 135), 0]})
        return out

    def arrows(self, name):
        """Right-turn arrows on the lane in, before the stop line."""
        out = []
        for n, v in enumerate((-self.REACH + 5.0, STOP_LINE[1] - 5.5)):
            p = self.local(LANE, v)
            arrow = [_box("Shaft", (0, 0.026, 0.6), (0.22, 0.02, 2.4), WHITE, shadows=False),
                     _box("Bend", (0.45, 0.026, -0.6), (1.1, 0.02, 0.22), WHITE, shadows=False),
                     _box("Head", (1.0, 0.026, -0.6), (0.25, 0.02, 0.6), WHITE, shadows=False)]
            out.append({"name": "%sArrow%d" % (name, n + 1), "position": [r2(p[0]), 0, r2(p[2])],
                        "rotation": [0, r2(self.seg.h0), 0], "children": arrow})
        return out

    def clear_points(self, b):
        out = [self.local(-k * 4.0, 0) for k in range(0, 16)]
        if not self.tee:
            out += [self.local(0, k * 4.0) for k in range(0, 16)]
        out += [self.local(CORNER_END - 4.0 * i, -CORNER_END + 4.0 * j) for i in range(3) for j in range(3)]
        return [(p[0], p[2]) for p in out]
