"""A stretch of dual carriageway, "D<length>": the street widens to the left into two lanes
each way with a central reservation (a grass strip and a steel barrier, street lights on
it), and narrows back at the far end. Between, the bus leaves by a slip road on the right
(a dashed diverge line, then a hatched gore and the kerbed nose), runs along a service
road behind a grass verge, and merges back by the slip road after it. Signs: the dual
carriageway ahead, the exit with its countdown markers, the merge. Cars run in the fast
lanes both ways, turning through the gaps in the reservation at each end.

Local coordinates: `u` metres to the right of the course, `t` metres along it from the
piece's start. The bus's lane (the slow lane) keeps to the street's own right lane."""

import math

from course import LANE
from pieces import Piece, _box, _mesh, r2, smooth
from town_templates import ROAD_HALF

TAPER = 40.0            # the street widening into the dual carriageway, and back
GAP = 12.0              # a gap in the reservation after each taper, where cars turn
SLIP = 50.0             # a slip road's length
DIVERGE = 80.0          # where the slip road off begins
EDGE = ROAD_HALF        # our carriageway's right edge: the street's own kerb line
LANE_LINE = 0.45        # between our slow and fast lanes
FAST = -1.3             # our fast lane's middle
RESERVE = (-5.5, -3.5)  # the central reservation
FAR_EDGE = -13.5        # the opposite carriageway's outer edge
SERVICE = 10.75         # the service road's middle (the bus's way along it)
SERVICE_HALF = 2.25
VERGE = (EDGE + 0.3, SERVICE - SERVICE_HALF - 0.3)   # the grass between, inside its kerbs
PAVE = 5.0
WHITE = (0.93, 0.93, 0.88, 1)
GREY = (0.62, 0.64, 0.66, 1)
BLUE = (0.1, 0.3, 0.75, 1)


def mirror(d):
    """The opposite carriageway's place for one of ours (mirrored about the reservation)."""
    c = (RESERVE[0] + RESERVE[1]) / 2
    return 2 * c - d


class DualCarriageway(Piece):
    word = "D"

    def __init__(self, length):
        super().__init__(length)
        if self.length < 2 * (DIVERGE + SLIP) + 20:
            raise ValueError("a dual carriageway needs %.0f m at least" % (2 * (DIVERGE + SLIP) + 20))
        self.merge = self.length - DIVERGE - SLIP   # where the slip road back on begins

    # -- where things are -----------------------------------------------------------------
    def at(self, b, u, t, y=0.0):
        (x, _, z), h = b.at(self.seg.s0 + t, u, y)
        return (x, y, z), h

    def slip_u(self, t):
        """The middle of the bus's way at `t`: the slow lane, the slip roads, the service road."""
        if t <= DIVERGE or t >= self.merge + SLIP:
            return LANE
        if t < DIVERGE + SLIP:
            return LANE + (SERVICE - LANE) * smooth((t - DIVERGE) / SLIP)
        if t <= self.merge:
            return SERVICE
        return SERVICE - (SERVICE - LANE) * smooth((t - self.merge) / SLIP)

    def route(self, b):
        ts, t = [], 0.0
        while t < self.length:
            ts.append(t)
            slip = DIVERGE <= t < DIVERGE + SLIP or self.merge <= t < self.merge + SLIP
            t += 5.0 if slip else 10.0
        ts.append(self.length)
        return [self.at(b, self.slip_u(t), t)[0] for t in ts]

    # -- building blocks --------------------------------------------------------------------
    def flat(self, b, name, u0, u1, t0, t1, y, height, color=(1, 1, 1, 1), material=None, tag=None, solid=False):
        """A box over u0..u1 across and t0..t1 along, its top at `y`."""
        p, h = self.at(b, (u0 + u1) / 2, (t0 + t1) / 2, y - height / 2)
        n = _box(name, p, (abs(u1 - u0), height, abs(t1 - t0)), color, material, solid=solid, shadows=solid,
                 rotation=[0, r2(h), 0])
        return dict(n, tag=tag) if tag else n

    def band(self, b, name, a, c, width, y, height, color=(1, 1, 1, 1), material=None, tag=None, solid=False, over=0.05):
        """A box `width` wide from (u, t) `a` to `c`, turned to run along them, `over` metres
        longer (the chords of a curve overlap, so no gap opens outside their joints)."""
        (ua, ta), (uc, tc) = a, c
        p, h = self.at(b, (ua + uc) / 2, (ta + tc) / 2, y - height / 2)
        turn = -math.degrees(math.atan2(uc - ua, tc - ta))
        n = _box(name, p, (width, height, math.hypot(uc - ua, tc - ta) + over), color, material, solid=solid,
                 shadows=solid, rotation=[0, r2(h + turn), 0])
        return dict(n, tag=tag) if tag else n

    def dashes(self, b, name, u, t0, t1, dash=3.0, gap=6.0, width=0.15):
        out, t = [], t0
        while t + dash <= t1:
            out.append(self.flat(b, "%s%d" % (name, len(out) + 1), u - width / 2, u + width / 2, t, t + dash, 0.035,
                                 0.02, WHITE))
            t += dash + gap
        return out

    def line(self, b, name, u, t0, t1, width=0.15):
        return self.flat(b, name, u - width / 2, u + width / 2, t0, t1, 0.035, 0.02, WHITE)

    # -- the piece --------------------------------------------------------------------------
    def build(self, b, number):
        name = "Dual%d" % number
        L = self.length
        kids = self.carriageways(b, name) + self.reservation(b, name) + self.slip_roads(b, name)
        kids += self.signs(b, name) + self.avenue(b, name)
        kids += b.cars_on([self.fast_lanes(b)], name, "Roads/" + name, number * 3)
        b.exclude(self.seg.s0 - 3, self.seg.s1 + 3)
        return [{"name": name, "children": kids}]

    def carriageways(self, b, name):
        L, out = self.length, []
        widen = FAR_EDGE + ROAD_HALF   # how far the left kerb moves out, negative
        # The asphalt: the full width between the tapers, and in each taper strips that step
        # out with the left kerb, their corners under its pavement.
        out.append(self.flat(b, name + "Asphalt", FAR_EDGE - 0.1, EDGE + 0.1, TAPER, L - TAPER, 0.02, 0.02,
                             material="asphalt", tag="road"))
        steps = 8
        for end, (t0, sign) in enumerate(((0.0, 1), (L, -1))):
            for i in range(steps):
                a, c = t0 + sign * TAPER * i / steps, t0 + sign * TAPER * (i + 1) / steps
                out.append(self.flat(b, "%sTaper%d_%d" % (name, end + 1, i + 1), -ROAD_HALF + widen * (i + 1) / steps - 0.1,
                                     EDGE + 0.1, min(a, c), max(a, c), 0.02, 0.02, material="asphalt", tag="road"))
            # The left kerb and pavement running out on the slant, then straight on.
            near, far = (-ROAD_HALF - 0.15, t0), (FAR_EDGE - 0.15, t0 + sign * TAPER)
            out.append(self.band(b, "%sTaperKerb%d" % (name, end + 1), near, far, 0.3, 0.14, 0.14, material="kerb"))
            out.append(self.band(b, "%sTaperPavement%d" % (name, end + 1), (near[0] - 2.65, t0), (far[0] - 2.65, far[1]),
                                 PAVE, 0.12, 0.12, material="pavement"))
            # Our carriageway's left edge and the opposite one's right edge part from the
            # street's centre line; the hatched island between them comes to the reservation.
            ours, theirs = (RESERVE[1] + 0.3, t0 + sign * TAPER), (RESERVE[0] - 0.3, t0 + sign * TAPER)
            for k, e in enumerate((ours, theirs)):
                out.append(self.band(b, "%sTaperLine%d_%d" % (name, end + 1, k + 1), (0.0, t0), e, 0.15, 0.035, 0.02, WHITE))
            for k in range(1, 5):
                t = t0 + sign * TAPER * k / 5
                f = k / 5
                a, c = (ours[0] * f - 0.2, t), (theirs[0] * f + 0.2, t + sign * 1.5)
                out.append(self.band(b, "%sHatch%d_%d" % (name, end + 1, k), a, c, 0.3, 0.035, 0.02, WHITE))
        out.append(self.flat(b, name + "FarKerb", FAR_EDGE - 0.3, FAR_EDGE, TAPER, L - TAPER, 0.14, 0.14,
                             material="kerb"))
        out.append(self.flat(b, name + "FarPavement", FAR_EDGE - 0.3 - PAVE, FAR_EDGE - 0.3, TAPER, L - TAPER, 0.12, 0.12,
                             material="pavement"))
        # Lines: edges, and the dashed lines between the lanes of each carriageway.
        out.append(self.line(b, name + "EdgeFar", FAR_EDGE + 0.35, TAPER, L - TAPER))
        out.append(self.line(b, name + "EdgeOursLeft", RESERVE[1] + 0.3, TAPER, L - TAPER))
        out.append(self.line(b, name + "EdgeTheirsRight", RESERVE[0] - 0.3, TAPER, L - TAPER))
        out += self.dashes(b, name + "LaneOurs", LANE_LINE, TAPER / 2, L - TAPER / 2)
        out += self.dashes(b, name + "LaneTheirs", mirror(LANE_LINE), TAPER, L - TAPER)
        # Our right edge: solid, dashed where the slip roads leave it and join it.
        half = SLIP / 2
        for k, (t0, t1) in enumerate(((0, DIVERGE), (DIVERGE + half, self.merge + half), (self.merge + SLIP, L))):
            out.append(self.line(b, "%sEdgeRight%d" % (name, k + 1), EDGE - 0.35, t0, t1))
        out += self.dashes(b, name + "DivergeLine", EDGE - 0.35, DIVERGE, DIVERGE + half, dash=2.0, gap=2.0, width=0.3)
        out += self.dashes(b, name + "MergeLine", EDGE - 0.35, self.merge + half, self.merge + SLIP, dash=2.0, gap=2.0,
                           width=0.3)
        # Our right kerb and pavement, up to the slip road off and on from the one back on.
        for k, (t0, t1) in enumerate(((0, DIVERGE), (self.merge + SLIP, L))):
            out.append(self.flat(b, "%sKerbRight%d" % (name, k + 1), EDGE, EDGE + 0.3, t0, t1, 0.14, 0.14, material="kerb"))
            out.append(self.flat(b, "%sPavementRight%d" % (name, k + 1), EDGE + 0.3, EDGE + 0.3 + PAVE, t0, t1, 0.12, 0.12,
                                 material="pavement"))
        return out

    def reservation(self, b, name):
        L, out = self.length, []
        t0, t1 = TAPER + GAP, L - TAPER - GAP
        lo, hi = RESERVE
        out.append(self.flat(b, name + "Reservation", lo + 0.2, hi - 0.2, t0, t1, 0.13, 0.13, material="grass"))
        for k, (a, c) in enumerate(((lo, lo + 0.2), (hi - 0.2, hi))):
            out.append(self.flat(b, "%sReservationKerb%d" % (name, k + 1), a, c, t0, t1, 0.14, 0.14, material="kerb"))
        for k, t in enumerate((t0, t1)):
            out.append(self.flat(b, "%sReservationEnd%d" % (name, k + 1), lo, hi, t - 0.1, t + 0.1, 0.14, 0.14,
                                 material="kerb"))
        # The steel barrier down the middle: a rail on posts, solid along its length.
        mid = (lo + hi) / 2
        out.append(self.flat(b, name + "Barrier", mid - 0.12, mid + 0.12, t0 + 1, t1 - 1, 0.85, 0.3, GREY, solid=True))
        t = t0 + 2
        while t < t1 - 1:
            out.append(self.flat(b, "%sBarrierPost%d" % (name, int(t)), mid - 0.06, mid + 0.06, t - 0.06, t + 0.06, 0.7,
                                 0.6, GREY))
            t += 4
        # Street lights on the reservation, reaching out over each carriageway in turn.
        t, k = t0 + 8, 0
        while t < t1 - 4:
            k += 1
            p, h = self.at(b, mid, t, 0.13)
            out.append({"template": "StreetLight", "name": "%sLight%d" % (name, k),
                        "position": [r2(p[0]), r2(p[1]), r2(p[2])], "rotation": [0, r2(h + (180 if k % 2 else 0)), 0]})
            t += 30
        return out

    def slip_roads(self, b, name):
        """The slip road off, the service road behind its verge, and the slip road back on."""
        L, out = self.length, []
        top = SERVICE + SERVICE_HALF
        for k, (t0, way) in enumerate(((DIVERGE, 1), (self.merge + SLIP, -1))):
            # The slip road in chords along its curve: asphalt, the kerb and pavement outside it.
            cuts = [t0 + way * SLIP * i / 5 for i in range(6)]
            for i, (ta, tc) in enumerate(zip(cuts, cuts[1:])):
                ua, uc = self.slip_u(ta), self.slip_u(tc)
                out.append(self.band(b, "%sSlip%d_%d" % (name, k + 1, i + 1), (ua, ta), (uc, tc), 2 * SERVICE_HALF + 1.2,
                                     0.024, 0.024, material="asphalt", tag="road", over=1.0))
                out.append(self.band(b, "%sSlipKerb%d_%d" % (name, k + 1, i + 1), (ua + SERVICE_HALF + 0.15, ta),
                                     (uc + SERVICE_HALF + 0.15, tc), 0.3, 0.14, 0.14, material="kerb", over=0.3))
                out.append(self.band(b, "%sSlipPavement%d_%d" % (name, k + 1, i + 1),
                                     (ua + SERVICE_HALF + 0.3 + PAVE / 2, ta), (uc + SERVICE_HALF + 0.3 + PAVE / 2, tc),
                                     PAVE, 0.12, 0.12, material="pavement", over=1.0))
                # The slip road's own left edge, from where it leaves the carriageway's.
                la, lc = (max(x - SERVICE_HALF + 0.35, EDGE - 0.35) for x in (ua, uc))
                if max(la, lc) > EDGE - 0.3:
                    out.append(self.band(b, "%sSlipLine%d_%d" % (name, k + 1, i + 1), (la, ta), (lc, tc), 0.15, 0.035,
                                         0.02, WHITE))
            # The gore between the carriageway and the slip road: asphalt with hatching.
            g0, g1 = sorted((t0 + way * SLIP / 2, t0 + way * SLIP))
            out.append(self.flat(b, "%sGore%d" % (name, k + 1), EDGE - 0.2, VERGE[1], g0, g1, 0.022, 0.022,
                                 material="asphalt", tag="road"))
            for i in range(1, 5):
                t = t0 + way * SLIP * (0.5 + 0.1 * i)
                inner = self.slip_u(t) - SERVICE_HALF + 0.2
                if inner - EDGE > 0.6:
                    out.append(self.band(b, "%sGoreHatch%d_%d" % (name, k + 1, i), (EDGE - 0.2, t - way * 0.8),
                                         (inner, t + way * 0.8), 0.3, 0.035, 0.02, WHITE))
        a, c = DIVERGE + SLIP, self.merge
        out.append(self.flat(b, name + "Service", SERVICE - SERVICE_HALF - 0.1, top + 0.1, a - 0.5, c + 0.5, 0.02, 0.02,
                             material="asphalt", tag="road"))
        out.append(self.line(b, name + "ServiceEdge", top - 0.35, a, c))
        out.append(self.flat(b, name + "ServiceKerb", top, top + 0.3, a, c, 0.14, 0.14, material="kerb"))
        out.append(self.flat(b, name + "ServicePavement", top + 0.3, top + 0.3 + PAVE, a, c, 0.12, 0.12, material="pavement"))
        # The verge: grass inside kerbs, a rounded-off nose at each end, trees along it.
        lo, hi = VERGE
        out.append(self.flat(b, name + "Verge", lo, hi, a, c, 0.13, 0.13, material="grass"))
        for k, (u0, u1) in enumerate(((lo - 0.3, lo), (hi, hi + 0.3))):
            out.append(self.flat(b, "%sVergeKerb%d" % (name, k + 1), u0, u1, a, c, 0.14, 0.14, material="kerb"))
        for k, t in enumerate((a, c)):
            out.append(self.flat(b, "%sVergeNose%d" % (name, k + 1), lo - 0.3, hi + 0.3, t - 0.15, t + 0.15, 0.14, 0.14,
                                 material="kerb"))
        # Street lights at the service road's kerb, their arms over it: the bus is alone out
        # here, and by night nothing else lights its way.
        t, n = a + 12, 0
        while t < c - 6:
            n += 1
            p, h = self.at(b, top + 0.8, t, 0.12)
            out.append({"template": "StreetLight", "name": "%sServiceLight%d" % (name, n),
                        "position": [r2(p[0]), r2(p[1]), r2(p[2])], "rotation": [0, r2(h), 0]})
            t += 30
        t, n = a + 8, 0
        while t < c - 6:
            n += 1
            p, h = self.at(b, (lo + hi) / 2, t, 0.13)
            out.append({"template": "Tree", "name": "%sVergeTree%d" % (name, n), "position": [r2(p[0]), r2(p[1]), r2(p[2])],
                        "overrides": {"Model#MeshRenderer": {"mesh": "Trees/" + ("Broadleaf" if n % 2 else "Poplar")}}})
            t += 16
        return out

    def avenue(self, b, name):
        """Trees along the outer pavements, clear of the signs and the slip roads."""
        out, L = [], self.length
        rows = [(FAR_EDGE - 1.7, TAPER + 4, L - TAPER - 4),
                (EDGE + 1.7 + 1.8, 14.0, DIVERGE - 44), (EDGE + 1.7 + 1.8, self.merge + SLIP + 6, L - 8),
                (SERVICE + SERVICE_HALF + 1.7 + 1.8, DIVERGE + SLIP + 4, self.merge - 14)]
        n = 0
        for u, t0, t1 in rows:
            t = t0
            while t <= t1:
                n += 1
                p = self.at(b, u, t, 0.12)[0]
                kind = ("Broadleaf", "Conifer", "Broadleaf", "Poplar")[n % 4]
                out.append({"template": "Tree", "name": "%sTree%d" % (name, n), "position": [r2(p[0]), r2(p[1]), r2(p[2])],
                            "overrides": {"Model#MeshRenderer": {"mesh": "Trees/" + kind}}})
                t += 14
        return out

    def signs(self, b, name):
        """The signs a driver reads on the way: facing the traffic along the course."""
        out = []
        h = self.at(b, 0, 0)[1]
        def plate(sign_name, t, u, bars):
            p = self.at(b, u, t)[0]
            parts = [{"name": "Pole", "position": [0, 1.3, 0], "scale": [0.09, 2.6, 0.09],
                      "components": [_mesh("cylinder", GREY)]},
                     _box("Plate", (0, 2.7, 0), (1.1, 0.8, 0.05), BLUE)]
            for i, (x, y, w, hh, turn) in enumerate(bars):
                parts.append(_box("Mark%d" % i, (x, 2.7 + y, 0.035), (w, hh, 0.02), (1, 1, 1, 1), rotation=[0, 0, turn]))
            return {"name": sign_name, "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(h), 0],
                    "components": [{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.15, 3.0, 0.15]}],
                    "children": parts}
        # Two carriageways ahead: a pair of arrows either side of a bar.
        out.append(plate(name + "AheadSign", 4.0, EDGE + 1.2, [(-0.28, 0, 0.08, 0.5, 0), (0.28, 0, 0.08, 0.5, 0),
                                                              (0, 0, 0.06, 0.6, 0)]))
        # The exit, 40 m before it, with the countdown markers after it.
        out.append(plate(name + "ExitSign", DIVERGE - 40, EDGE + 1.2, [(-0.15, -0.05, 0.08, 0.5, 0),
                                                                       (0.12, 0.05, 0.08, 0.4, -35)]))
        for k, bars in enumerate((3, 2, 1)):
            t = DIVERGE - 30 + 10 * k
            p = self.at(b, EDGE + 1.0, t)[0]
            marks = [_box("Bar%d" % i, (0, 0.55 + 0.28 * i, 0.035), (0.26, 0.07, 0.02), (0.85, 0.1, 0.1, 1),
                          rotation=[0, 0, -30]) for i in range(bars)]
            out.append({"name": "%sCountdown%d" % (name, bars), "position": [r2(p[0]), 0, r2(p[2])], "rotation": [0, r2(h), 0],
                        "children": [_box("Board", (0, 0.8, 0), (0.35, 1.6, 0.05), (0.95, 0.95, 0.92, 1))] + marks})
        # On the service road, where the slip road back on merges: two lanes into one.
        out.append(plate(name + "MergeSign", self.merge - 10, SERVICE + SERVICE_HALF + 1.2,
                         [(0.15, 0, 0.08, 0.6, 0), (-0.12, -0.08, 0.08, 0.4, 35)]))
        return out

    def fast_lanes(self, b):
        """A car's loop: up our fast lane, round through the far gap, back down the other."""
        L = self.length
        a, c = TAPER + GAP / 2, L - TAPER - GAP / 2
        centre = (RESERVE[0] + RESERVE[1]) / 2
        r = FAST - centre
        pts, t = [], a
        while t < c:
            pts.append((FAST, t))
            t += 10
        for i in range(7):
            ang = math.pi * i / 6
            pts.append((centre + r * math.cos(ang), c + r * math.sin(ang)))
        t = c - 10
        while t > a:
            pts.append((mirror(FAST), t))
            t -= 10
        for i in range(7):
            ang = math.pi * i / 6
            pts.append((centre - r * math.cos(ang), a - r * math.sin(ang)))
        return [self.at(b, u, t)[0] for u, t in pts[:-1]]

    def clear_points(self, b):
        out = []
        t = 0.0
        while t <= self.length:
            for u in (FAR_EDGE - PAVE, (FAR_EDGE + EDGE) / 2, SERVICE + SERVICE_HALF + PAVE):
                p = self.at(b, u, t)[0]
                out.append((p[0], p[2]))
            t += 8.0
        return out
