"""What stands and drives along the street: three kinds of tree (Trees: Broadleaf, Conifer,
Poplar) and five kinds of car (Cars: Hatchback, Saloon, Estate, Van, Taxi, each on its wheels).
Each part's origin is on the ground under its middle; cars face +y
(forward in the game). A car's paint takes the colour its renderer gives it, so one model
serves every colour of the traffic."""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kit  # noqa: E402


# -- trees ---------------------------------------------------------------------------------

def trees_palette():
    return kit.Palette({
        "bark": kit.hexrgb(0x6b4a32),
        "bark_dark": kit.hexrgb(0x4e3524),
        "leaf": kit.hexrgb(0x5c9c40),
        "leaf_light": kit.hexrgb(0x7dba50),
        "leaf_dark": kit.hexrgb(0x467d34),
        "needle": kit.hexrgb(0x2f6a43),
        "needle_light": kit.hexrgb(0x3f8052),
    }, ())


def broadleaf(p, rng):
    """A street tree: a trunk that forks into a round crown of faceted clumps."""
    parts = [kit.cylinder("Trunk", (0, 0, 1.4), 0.2, 2.8, p.material("bark"), axis="z", sides=7, radius_top=0.13)]
    for i, a in enumerate((0.6, 2.7, 4.6)):
        parts.append(kit.cylinder("Branch%d" % i, (math.cos(a) * 0.35, math.sin(a) * 0.35, 3.0), 0.08, 1.1,
                                  p.material("bark_dark"), axis="z", sides=5, radius_top=0.04))
    clumps = [((0, 0, 4.6), 1.9), ((1.1, 0.3, 4.0), 1.3), ((-1.0, 0.5, 4.1), 1.35), ((0.2, -1.1, 4.1), 1.3),
              ((-0.3, 0.9, 5.3), 1.2), ((0.6, -0.2, 5.6), 1.1)]
    for i, (c, r) in enumerate(clumps):
        shade = ("leaf", "leaf_light", "leaf_dark")[i % 3]
        s = (1.0 + rng.uniform(-0.1, 0.1), 1.0 + rng.uniform(-0.1, 0.1), 0.85)
        parts.append(kit.ico("Clump%d" % i, c, r, p.material(shade), subdivisions=1, squash=s))
    return kit.join("Broadleaf", parts)


def conifer(p, rng):
    """A fir: a short trunk under stacked cones."""
    parts = [kit.cylinder("Trunk", (0, 0, 0.8), 0.18, 1.6, p.material("bark"), axis="z", sides=7, radius_top=0.12)]
    for i, (z, r, h) in enumerate(((2.3, 1.9, 2.6), (3.8, 1.5, 2.3), (5.1, 1.05, 2.0), (6.2, 0.6, 1.5))):
        parts.append(kit.cylinder("Tier%d" % i, (0, 0, z), r, h, p.material("needle" if i % 2 == 0 else "needle_light"),
                                  axis="z", sides=9, radius_top=0.05))
    return kit.join("Conifer", parts)


def poplar(p, rng):
    """A tall, narrow tree: a long crown of clumps up a slim trunk."""
    parts = [kit.cylinder("Trunk", (0, 0, 1.5), 0.16, 3.0, p.material("bark"), axis="z", sides=7, radius_top=0.1)]
    for i, (z, r) in enumerate(((3.6, 1.15), (5.0, 1.25), (6.4, 1.1), (7.6, 0.8))):
        parts.append(kit.ico("Clump%d" % i, (rng.uniform(-0.1, 0.1), rng.uniform(-0.1, 0.1), z), r,
                             p.material(("leaf_dark", "leaf")[i % 2]), subdivisions=1, squash=(0.9, 0.9, 1.25)))
    return kit.join("Poplar", parts)


def build_trees(out_dir):
    kit.reset()
    rng = random.Random(7)
    p = trees_palette()
    parts = [broadleaf(p, rng), conifer(p, rng), poplar(p, rng)]
    for i, obj in enumerate(parts):
        obj.location = (i * 5.0, 0, 0)
    parts += [kit.far_copy(obj, 0.3) for obj in parts]
    kit.bake_occlusion(parts, p, "Trees", on_ground=("Broadleaf", "Conifer", "Poplar"), refine_longest=None)
    kit.export(os.path.join(out_dir, "Trees.glb"), parts)


# -- cars ----------------------------------------------------------------------------------

# Length, width, body height, roof height, the cabin's span (from the back, to the front, as
# parts of the length), wheel radius, and what sets each apart.
CARS = {
    "Hatchback": dict(length=3.9, width=1.75, body=0.8, roof=1.45, cabin=(0.06, 0.62), wheel=0.31),
    "Saloon": dict(length=4.6, width=1.8, body=0.78, roof=1.42, cabin=(0.2, 0.68), wheel=0.32),
    "Estate": dict(length=4.7, width=1.8, body=0.8, roof=1.5, cabin=(0.05, 0.66), wheel=0.33),
    "Van": dict(length=5.0, width=2.0, body=1.0, roof=2.0, cabin=(0.02, 0.78), wheel=0.35, van=True),
    "Taxi": dict(length=4.6, width=1.8, body=0.78, roof=1.42, cabin=(0.2, 0.68), wheel=0.32, taxi=True),
}


def cars_palette():
    return kit.Palette({
        "paint": (0.92, 0.92, 0.92),
        "glass": kit.hexrgb(0x23384a),
        "glass_top": kit.hexrgb(0x5d7d96),
        "trim": kit.hexrgb(0x2c2e31),
        "chrome": kit.hexrgb(0xb8bbbf),
        "rubber": kit.hexrgb(0x151517),
        "hub": kit.hexrgb(0x9a9da1),
        "light": kit.hexrgb(0xeeeadc),
        "rear_light": kit.hexrgb(0xb3221c),
        "taxi_sign": kit.hexrgb(0xf2c230),
        "plate": kit.hexrgb(0xe9e6d8),
    }, ("paint",))


def cabin(name, y0, y1, z0, z1, width, rake, material):
    """A cabin whose top is narrower and shorter than its foot: windscreen and rear window lean."""
    import bmesh
    import bpy
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        top = v.co.z > 0
        x = v.co.x * (width - (0.16 if top else 0.0))
        y = (y0 + y1) / 2 + v.co.y * (y1 - y0)
        if top:
            y += -rake[1] if v.co.y > 0 else rake[0]
        v.co.x, v.co.y, v.co.z = x, y, z1 if top else z0
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    m = obj.modifiers.new("bevel", "BEVEL")
    m.width = 0.06
    m.segments = 2
    return obj


def car(name, c, p):
    L, W, body, roof = c["length"], c["width"], c["body"], c["roof"]
    r = c["wheel"]
    parts = []
    shell = kit.box("Shell", (0, 0, (0.28 + body) / 2 + 0.02), (W, L, body - 0.26), p.material("paint"), bevel=0.12,
                    segments=2)
    for i, y in enumerate((L * 0.33, -L * 0.32)):
        arch = kit.cylinder("Arch%d" % i, (0, y, r), r + 0.06, W + 1.0, p.material("trim"), sides=12)
        kit.cut(shell, arch)
        parts.append(kit.cylinder("ArchInner%d" % i, (0, y, r), r + 0.05, W - 0.12, p.material("trim"), sides=12))
    parts.append(shell)
    y0 = -L / 2 + L * c["cabin"][0]
    y1 = -L / 2 + L * c["cabin"][1]
    rake = (0.05, 0.1) if c.get("van") else (0.35, 0.55)
    parts.append(cabin("Cabin", y0, y1, body - 0.02, roof, W - 0.08, rake, p.material("paint")))
    # Windows: bands of glass just proud of the cabin's sides, the windscreen and the rear.
    mid = (body + roof) / 2 + 0.02
    h = roof - body - 0.16
    for side, s in (("L", -1), ("R", 1)):
        x = s * (W / 2 - 0.08 - 0.03)
        parts.append(kit.box("Side" + side, (x, (y0 + y1) / 2 + (rake[0] - rake[1]) / 2 * 0.5, mid),
                             (0.06, (y1 - y0) - 0.7 * (rake[0] + rake[1]) / 2 - 0.2, h * 0.85), p.material("glass")))
        parts.append(kit.box("Pillar" + side, (x * 1.01, (y0 + y1) / 2 + 0.05, mid), (0.065, 0.1, h * 0.86),
                             p.material("trim")))
    parts.append(kit.box("Windscreen", (0, y1 - rake[1] / 2 - 0.02, mid), (W - 0.3, rake[1] + 0.06, h * 0.8),
                         p.material("glass_top")))
    parts.append(kit.box("RearWindow", (0, y0 + rake[0] / 2 + 0.02, mid), (W - 0.36, rake[0] + 0.06, h * 0.7),
                         p.material("glass")))
    # Lights, bumpers, mirrors and the plate.
    for side, s in (("L", -1), ("R", 1)):
        parts.append(kit.box("Head" + side, (s * (W / 2 - 0.3), L / 2 - 0.02, body - 0.2), (0.36, 0.06, 0.14),
                             p.material("light")))
        parts.append(kit.box("Tail" + side, (s * (W / 2 - 0.22), -L / 2 + 0.02, body - 0.18), (0.3, 0.06, 0.14),
                             p.material("rear_light")))
        parts.append(kit.box("Mirror" + side, (s * (W / 2 + 0.08), y1 - 0.25, body + 0.12), (0.16, 0.1, 0.12),
                             p.material("trim"), bevel=0.02))
    for y, n in ((L / 2, "Front"), (-L / 2, "Rear")):
        parts.append(kit.box("Bumper" + n, (0, y, 0.42), (W + 0.02, 0.18, 0.22), p.material("trim"), bevel=0.05))
    parts.append(kit.box("Plate", (0, -L / 2 - 0.07, 0.62), (0.52, 0.04, 0.12), p.material("plate")))
    parts.append(kit.box("Grille", (0, L / 2 + 0.005, body - 0.36), (W * 0.45, 0.04, 0.16), p.material("trim")))
    # The wheels are part of the body: traffic never shows them turning closely enough to tell.
    for i, y in enumerate((L * 0.33, -L * 0.32)):
        for s in (-1, 1):
            x = s * (W / 2 - 0.13)
            parts.append(kit.cylinder("Tyre%d%d" % (i, s), (x, y, r), r, 0.22, p.material("rubber"), sides=12))
            parts.append(kit.cylinder("Hub%d%d" % (i, s), (x + s * 0.02, y, r), r * 0.6, 0.2, p.material("hub"),
                                      sides=8))
    if c.get("taxi"):
        parts.append(kit.box("TaxiSign", (0, (y0 + y1) / 2, roof + 0.08), (0.6, 0.22, 0.16), p.material("taxi_sign"),
                             bevel=0.03))
    return kit.join(name, parts)


def build_cars(out_dir):
    kit.reset()
    p = cars_palette()
    parts = [car(name, c, p) for name, c in CARS.items()]
    for i, obj in enumerate(parts):
        obj.location = (i * 3.0, 0, 0)
    parts += [kit.far_copy(obj, 0.25) for obj in parts]
    kit.bake_occlusion(parts, p, "Cars", on_ground=tuple(CARS), decals=("glass", "glass_top", "plate"),
                       refine_longest=None)
    kit.export(os.path.join(out_dir, "Cars.glb"), parts)


def main(out_dir, only=None):
    if not only or "Trees" in only:
        build_trees(out_dir)
    if not only or "Cars" in only:
        build_cars(out_dir)
