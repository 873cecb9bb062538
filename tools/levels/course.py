"""A level's road as a course: straights, curves and junctions one after another from the
start, with a pose (centre-line position and heading) for every distance along it.

Headings are degrees about the vertical axis; heading 0 drives toward -Z, and a right turn
lowers the heading. `lateral` offsets are to the right of the way the course runs: the bus
keeps to the right lane, LANE metres right of the centre line."""

import math

LANE = 2.2


def forward(h):
    a = math.radians(h)
    return (-math.sin(a), -math.cos(a))


def right(h):
    a = math.radians(h)
    return (math.cos(a), -math.sin(a))


class Segment:
    def __init__(self, kind, s0, length, p0, h0, radius=0.0, turn=0, junction=None):
        self.kind, self.s0, self.length, self.p0, self.h0 = kind, s0, length, p0, h0
        self.radius, self.turn, self.junction = radius, turn, junction  # turn: +1 left, -1 right

    @property
    def s1(self):
        return self.s0 + self.length

    def pose(self, s):
        t = s - self.s0
        if self.kind == "piece":
            return self.piece.pose(s)
        if self.kind != "curve":
            f = forward(self.h0)
            return (self.p0[0] + f[0] * t, self.p0[1] + f[1] * t), self.h0
        h = self.h0 + self.turn * math.degrees(t / self.radius)
        r0, r1 = right(self.h0), right(h)
        k, r = self.turn, self.radius
        c = (self.p0[0] - k * r * r0[0], self.p0[1] - k * r * r0[1])
        return (c[0] + k * r * r1[0], c[1] + k * r * r1[1]), h


class Course:
    """`ops`: ("S", length), ("L"|"R", radius, degrees), ("X4",) or ("X3",) for a junction
    with four approaches, or three (the side road to the right), or a piece of pieces.py
    ("O", "H200:6", ...), which runs straight through. `behind` metres of road lie
    behind the start (s = 0), where the course begins."""

    def __init__(self, ops, behind=30.0, origin=(0.0, 0.0), heading=0.0):
        self.segments = []
        s, p, h = -behind, (origin[0] - forward(heading)[0] * behind, origin[1] - forward(heading)[1] * behind), heading
        for op in ops:
            kind = op[0]
            if kind == "S":
                seg = Segment("straight", s, float(op[1]), p, h)
            elif kind in ("L", "R"):
                r, deg = float(op[1]), float(op[2])
                seg = Segment("curve", s, r * math.radians(deg), p, h, r, 1 if kind == "L" else -1)
            elif kind in ("X4", "X3"):
                seg = Segment("junction", s, 10.0, p, h, junction=kind)
            else:
                from pieces import make  # roundabouts, hills, bridges, narrow streets
                piece = make(kind)
                if piece is None:
                    raise ValueError("unknown course step %r" % (op,))
                seg = Segment("piece", s, piece.length, p, h)
                seg.piece, piece.seg = piece, seg
            self.segments.append(seg)
            s = seg.s1
            p, h = seg.pose(s)
        self.end = s

    def segment_at(self, s):
        for seg in self.segments:
            if seg.s0 - 1e-6 <= s <= seg.s1 + 1e-6:
                return seg
        # A little way past either end, the straight there runs on.
        if -10 <= s - self.segments[0].s0 < 0 and self.segments[0].kind == "straight":
            return self.segments[0]
        if 0 < s - self.end <= 10 and self.segments[-1].kind == "straight":
            return self.segments[-1]
        raise ValueError("s = %.1f is off the course (%.1f to %.1f)" % (s, self.segments[0].s0, self.end))

    def pose(self, s, lateral=0.0):
        (x, z), h = self.segment_at(s).pose(s)
        r = right(h)
        return (x + r[0] * lateral, z + r[1] * lateral), h

    def straight_between(self, a, b):
        """True when s from a to b runs on straights and junctions only."""
        return all(seg.kind != "curve" for seg in self.segments if seg.s1 > a and seg.s0 < b)

    def junctions(self):
        return [seg for seg in self.segments if seg.kind == "junction"]

    def curves(self):
        return [seg for seg in self.segments if seg.kind == "curve"]
