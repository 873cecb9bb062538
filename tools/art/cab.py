"""The driver's cab (Cab.glb), in the cab template's frame (assets/templates/DriverCab.json:
the origin on the floor under the driver's seat, the windscreen ahead along -z):
  Dashboard      the dash under the windscreen with the instrument binnacle round the two
                 dials (the dials and their needles are the template's own), a switch panel
                 and the steering column's shroud
  SteeringWheel  a rim on three spokes round the hub, in the wheel's own frame: the axle
                 along y, the bottom spoke toward +z (the template tilts the wheel's column)"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kit  # noqa: E402
from furniture import g, gbox  # noqa: E402

DIALS = ((-0.32, 0.93, -0.51), (0.32, 0.93, -0.51))  # where the template's dials stand


def palette():
    return kit.Palette({
        "dash": kit.hexrgb(0x4a4e56),
        "dash_top": kit.hexrgb(0x33363c),
        "panel": kit.hexrgb(0x1f2125),
        "trim": kit.hexrgb(0x8d9299),
        "wheel": kit.hexrgb(0x26282c),
        "hub": kit.hexrgb(0x5d6168),
        "green": kit.hexrgb(0x39b54a),
        "amber": kit.hexrgb(0xf2a516),
        "red": kit.hexrgb(0xd33a2c),
        "blue": kit.hexrgb(0x2f6fd0),
    })


def ring(name, centre, radius, tube, material, axis="z", sides=24, tube_sides=8):
    """A torus round `axis` (Blender's) through `centre`."""
    import bmesh
    import mathutils
    bm = bmesh.new()
    rows = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        row = []
        for k in range(tube_sides):
            b = 2 * math.pi * k / tube_sides
            r = radius + tube * math.cos(b)
            row.append(bm.verts.new((r * math.cos(a), r * math.sin(a), tube * math.sin(b))))
        rows.append(row)
    for i in range(sides):
        for k in range(tube_sides):
            a, b = rows[i], rows[(i + 1) % sides]
            bm.faces.new((a[k], b[k], b[(k + 1) % tube_sides], a[(k + 1) % tube_sides]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.normal_update()
    if axis == "y":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=mathutils.Matrix.Rotation(math.pi / 2, 3, "X"))
    return kit._object(name, bm, centre, (1, 1, 1), material, 0.0, 1)


def dashboard(p):
    # The dash stands behind the dials, so they show whole in front of it.
    parts = [gbox("Body", (0, 0.78, -0.69), (1.8, 0.3, 0.26), p, "dash", bevel=0.03),
             gbox("Top", (0, 0.945, -0.71), (1.86, 0.04, 0.3), p, "dash_top", bevel=0.015),
             # the binnacle: a dark face behind the dials under a short hood
             gbox("Binnacle", (0, 0.96, -0.545), (0.96, 0.17, 0.05), p, "panel", bevel=0.02),
             gbox("Hood", (0, 1.035, -0.575), (1.0, 0.025, 0.11), p, "dash_top", bevel=0.01),
             # the column's shroud, below the wheel
             gbox("Shroud", (0, 0.72, -0.42), (0.16, 0.14, 0.3), p, "dash_top", bevel=0.03)]
    for i, (x, y, z) in enumerate(DIALS):
        parts.append(ring("Bezel%d" % i, g(x, y, z + 0.004), 0.084, 0.009, p.material("trim"), axis="y"))
    # Switches on the panel right of the binnacle, a warning light row above the dials.
    for i, colour in enumerate(("green", "amber", "blue", "red", "green", "amber")):
        parts.append(gbox("Switch%d" % i, (0.62 + (i % 3) * 0.08, 0.97, -0.6 - (i // 3) * 0.07), (0.05, 0.02, 0.04),
                          p, colour if i % 2 == 0 else "trim", bevel=0.005))
    for i, colour in enumerate(("green", "amber", "red", "blue", "green")):
        parts.append(gbox("Lamp%d" % i, (-0.1 + i * 0.05, 1.0, -0.522), (0.025, 0.018, 0.01), p, colour))
    return kit.join("Dashboard", parts)


def steering_wheel(p):
    parts = [ring("Rim", (0, 0, 0), 0.185, 0.02, p.material("wheel"), sides=28),
             kit.cylinder("Hub", (0, 0, 0.025), 0.06, 0.05, p.material("hub"), axis="z", sides=14, bevel=0.01),
             kit.cylinder("Pad", (0, 0, 0.052), 0.045, 0.01, p.material("wheel"), axis="z", sides=14)]
    # Spokes to 3 and 9 o'clock and down to 6 (the game's +z is Blender's -y).
    for i, (x, y, w, d) in enumerate(((0.12, 0, 0.13, 0.035), (-0.12, 0, 0.13, 0.035), (0, -0.12, 0.03, 0.13))):
        parts.append(kit.box("Spoke%d" % i, (x, y, 0.012), (w, d, 0.014), p.material("hub"), bevel=0.004))
    return kit.join("SteeringWheel", parts)


def build(out_dir):
    kit.reset()
    p = palette()
    parts = [dashboard(p), steering_wheel(p)]
    parts[1].location = (0, 2.0, 1.0)
    kit.bake_occlusion(parts, p, "Cab", on_ground=(), refine_longest=None, decals=("green", "amber", "red", "blue"))
    kit.export(os.path.join(out_dir, "Cab.glb"), parts)


def main(out_dir, only=None):
    if not only or "Cab" in only:
        build(out_dir)
