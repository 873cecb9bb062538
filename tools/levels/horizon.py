"""The town beyond the blocks: wherever the ground between the roads and the fog would
otherwise lie bare (past the ends of the road, round the outsides of bends, between the
rows behind the street), plain boxes in facade materials stand in a loose grid, taller and
bigger the further out, so that no camera looks over an empty plain. Each is one box that
casts no shadow, solid only near the roads, where a bus that left the road could reach it:
from the road they are the town's silhouette, and the fog does the rest."""

import math
import random

CELL = 40.0           # the grid's pitch near the roads, metres
NEAR = 24.0           # no closer to a road than this, less a few metres for the box's size
# Bands out from the roads: (from, to, the grid's pitch there), bigger and fewer further out;
# they overlap, so that no seam is left between them.
BANDS = ((NEAR, 150.0, CELL), (125.0, 330.0, 2 * CELL))
SOLID_WITHIN = 80.0   # the nearer ones are solid, as a bus that leaves the road could reach them
FAR = BANDS[-1][1]    # past it the fog has the ground
TAKEN_MARGIN = 6.0    # room kept round whatever the level already stands there
ROAD_CLEAR = 16.0     # the least distance from a box's edge to a road's centre line
KINDS = ("facade_flats", "facade_office", "facade_brick", "facade_flats", "facade_office")
WALLS = ((0.91, 0.86, 0.77), (0.66, 0.76, 0.79), (0.85, 0.79, 0.64), (0.95, 0.94, 0.9), (0.7, 0.7, 0.68),
         (0.78, 0.62, 0.52))


def _turn(x, z, heading):
    a = math.radians(heading)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


def footprints(nodes, at=(0.0, 0.0), heading=0.0, scale=(1.0, 1.0)):
    """Every node's place on the ground as (x, z, heading, half width, half length): boxes
    from a node's scale, a few metres round one without."""
    for n in nodes:
        px, _, pz = n.get("position", [0, 0, 0])
        lx, lz = _turn(px * scale[0], pz * scale[1], heading)
        x, z = at[0] + lx, at[1] + lz
        h = heading + n.get("rotation", [0, 0, 0])[1]
        sx, _, sz = n.get("scale", [1, 1, 1])
        if "position" in n or "template" in n:
            if "scale" in n:
                yield x, z, h, abs(sx * scale[0]) / 2, abs(sz * scale[1]) / 2
            else:
                yield x, z, h, 4.0, 4.0
        if "children" in n:
            yield from footprints(n["children"], (x, z), h, (scale[0] * sx, scale[1] * sz))


class Grid:
    """Points in buckets of CELL metres, for the nearest one to a place."""

    def __init__(self, points):
        self.buckets = {}
        for x, z in points:
            self.buckets.setdefault((int(x // CELL), int(z // CELL)), []).append((x, z))

    def nearest(self, x, z, reach):
        best, k = reach, int(math.ceil(reach / CELL))
        cx, cz = int(x // CELL), int(z // CELL)
        for i in range(cx - k, cx + k + 1):
            for j in range(cz - k, cz + k + 1):
                for qx, qz in self.buckets.get((i, j), ()):
                    best = min(best, math.hypot(qx - x, qz - z))
        return best


def outline(box, step=8.0):
    """Points round a footprint's edges, `step` metres apart at most, and its middle."""
    x, z, heading, hw, hl = box
    out = [(x, z)]
    nu, nv = max(1, int(math.ceil(2 * hw / step))), max(1, int(math.ceil(2 * hl / step)))
    edge = [(-hw + 2 * hw * i / nu, v) for i in range(nu + 1) for v in (-hl, hl)]
    edge += [(u, -hl + 2 * hl * j / nv) for j in range(1, nv) for u in (-hw, hw)]
    for u, v in edge:
        du, dv = _turn(u, v, heading)
        out.append((x + du, z + dv))
    return out


def cover(box, step):
    """Points all over a footprint, `step` metres apart at most."""
    x, z, heading, hw, hl = box
    nu, nv = max(1, int(math.ceil(2 * hw / step))), max(1, int(math.ceil(2 * hl / step)))
    for i in range(nu + 1):
        for j in range(nv + 1):
            du, dv = _turn(-hw + 2 * hw * i / nu, -hl + 2 * hl * j / nv, heading)
            yield x + du, z + dv


def inside(box, px, pz, margin=0.0):
    x, z, heading, hw, hl = box
    u, v = _turn(px - x, pz - z, -heading)
    return abs(u) <= hw + margin and abs(v) <= hl + margin


class Boxes:
    """Footprints in buckets by the cells they cover, for overlap tests."""

    def __init__(self, boxes=()):
        self.buckets = {}
        for b in boxes:
            self.add(b)

    def add(self, box):
        for px, pz in cover(box, CELL / 2):
            key = (int(px // CELL), int(pz // CELL))
            if box not in self.buckets.setdefault(key, []):
                self.buckets[key].append(box)

    def near(self, box):
        seen = []
        for px, pz in cover(box, CELL / 2):
            i, j = int(px // CELL), int(pz // CELL)
            for di in (-1, 0, 1):
                for dj in (-1, 0, 1):
                    for b in self.buckets.get((i + di, j + dj), ()):
                        if b not in seen:
                            seen.append(b)
        return seen

    def overlaps(self, box, margin=0.0):
        for other in self.near(box):
            if any(inside(other, px, pz, margin) for px, pz in outline(box)) or \
                    any(inside(box, px, pz, margin) for px, pz in outline(other)):
                return True
        return False


def infill(builder, nodes):
    """The "Skyline" group for a level whose other nodes are `nodes`."""
    roads = builder.find_road_points()
    grid = Grid(roads)
    taken = Boxes(footprints(nodes))
    xs, zs = [p[0] for p in roads], [p[1] for p in roads]
    rng = random.Random(builder.d["seed"] * 53 + 5)
    out = []

    def place(cx, cz, pitch, inner, outer):
        """A box in the cell of `pitch` metres about (cx, cz); where a big one finds no room,
        four of the nearer band's size in its quarters."""
        x = cx + rng.uniform(-0.15, 0.15) * pitch
        z = cz + rng.uniform(-0.15, 0.15) * pitch
        d = grid.nearest(x, z, outer + 1)
        if not inner <= d <= outer:
            return
        width = round(rng.uniform(0.45, 0.7) * pitch, 1)
        depth = round(rng.uniform(0.45, 0.7) * pitch, 1)
        heading = round(rng.choice((0.0, 90.0)) + rng.uniform(-8, 8), 1)
        box = (x, z, heading, width / 2, depth / 2)
        if taken.overlaps(box, TAKEN_MARGIN) or any(
                grid.nearest(px, pz, ROAD_CLEAR) < ROAD_CLEAR for px, pz in outline(box)):
            if pitch > CELL:
                for du in (-0.25, 0.25):
                    for dv in (-0.25, 0.25):
                        place(cx + du * pitch, cz + dv * pitch, pitch / 2, 0.0, outer)
            return
        out_by = min((d - NEAR) / (FAR - NEAR), 1.0)
        height = rng.uniform(9, 22) + out_by * rng.uniform(10, 40)
        wall = WALLS[rng.randrange(len(WALLS))]
        out.append({"name": "Far%d" % (len(out) + 1),
                    "position": [round(x, 1), round(height / 2, 2), round(z, 1)],
                    "rotation": [0, heading, 0],
                    "scale": [width, round(height, 1), depth],
                    "components": [{"type": "MeshRenderer", "mesh": "box", "color": [wall[0], wall[1], wall[2], 1],
                                    "material": KINDS[rng.randrange(len(KINDS))], "cast_shadows": False}]})
        if d < SOLID_WITHIN:
            out[-1]["components"].append({"type": "BoxCollider", "size": [1, 1, 1]})
        taken.add(box)  # keeps the next band's boxes off it

    for inner, outer, pitch in BANDS:
        for i in range(int((min(xs) - outer) // pitch), int((max(xs) + outer) // pitch) + 1):
            for j in range(int((min(zs) - outer) // pitch), int((max(zs) + outer) // pitch) + 1):
                place((i + 0.5) * pitch, (j + 0.5) * pitch, pitch, inner, outer)
    return {"name": "Skyline", "children": out}
