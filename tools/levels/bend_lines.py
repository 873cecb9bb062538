"""The line a bus takes through a tight left bend. Its wheels follow the route, but a
twelve-metre body sweeps a wider band than its lane there: on the outside of the bend its
long front swings out toward the kerb. So through the tight left bends the route keeps to the
inside of the lane, eased in before the bend and out after it, and the body's inner side may
lean a little over the centre line, as a bus driver takes such a bend. On a right bend the bus
is on the inside already: its front swings toward the centre line and its rear keeps off the
kerb, so its line stays as it is."""

from pieces import smooth

TIGHT = 45.0     # left bends of a smaller radius (the centre line's, metres) are taken inside
SHIFT = 1.2      # how far inside, at a radius of TIGHT - SPAN or less
SPAN = 15.0
EASE = 12.0      # metres over which the line moves in, before the bend where the straight
                 # before it has room, and out after it


def bend_shift(course, s):
    """How far left of the bus's lane the route runs at `s` for the bends near it."""
    out, segs = 0.0, course.segments
    for i, seg in enumerate(segs):
        if seg.kind != "curve" or seg.turn <= 0:
            continue
        depth = SHIFT * min(max((TIGHT - seg.radius) / SPAN, 0.0), 1.0)
        if depth <= 0.0:
            continue
        # The ease uses the straight road either side (a piece or a junction keeps its own
        # line), and reaches into the bend for what that lacks.
        before = segs[i - 1].length if i > 0 and segs[i - 1].kind == "straight" else 0.0
        after = segs[i + 1].length if i + 1 < len(segs) and segs[i + 1].kind == "straight" else 0.0
        start, end = seg.s0 - min(EASE, before), seg.s1 + min(EASE, after)
        if not start < s < end:
            continue
        out += depth * min(smooth((s - start) / EASE), smooth((end - s) / EASE))
    return out
