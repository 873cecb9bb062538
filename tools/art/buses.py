"""The four buses, from the sizes in tools/templates/bus_models.py (so the models fit the
colliders, wheels and door the templates give them): bevelled bodies with wheel arches,
window rows, windscreen and rear window, bumpers, mirrors, a roof and each bus's own
shape (the coach's luggage doors, the school bus's bonnet and rails, the double-decker's
two decks). Each model file holds three parts:
  Body   the bus, its origin on the ground under the middle of the bus
  Wheel  one wheel, its origin at the hub, the axle along x
  Door   the front door's panel, its origin at the panel's middle
Lamps and the destination display stay lit parts of the templates, over the body."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "templates"))

import kit  # noqa: E402
from bus_models import MODELS  # noqa: E402

# Which model file each template's parts come from.
NAMES = {"Bus": "CityBus", "Coach": "Coach", "SchoolBus": "SchoolBus", "DoubleDecker": "DoubleDecker"}


class Frame:
    """A bus's numbers in Blender's axes: y forward, so the game's z is -y."""

    def __init__(self, model):
        b = model["body"]
        self.b = b
        self.length = model["length"]
        self.width = b["width"]
        self.half = self.width / 2
        self.front = self.length / 2
        self.rear = -self.length / 2
        self.cabin_front = self.front - b["nose"]
        self.floor = b["floor"]
        self.top = b["floor"] + b["height"]
        self.door_y = -model["door"][1]
        self.axles = [-z for z in b["axles"]]
        self.wheel = b["wheel"]


def palette(b):
    return kit.Palette({
        "paint": tuple(b["paint"][:3]),
        "roof": tuple(b["roof"][:3]),
        "stripe": tuple(b["stripe"][:3]),
        "glass": kit.hexrgb(0x23384a),
        "glass_top": kit.hexrgb(0x5d7d96),
        "dark": kit.hexrgb(0x1d1e21),
        "trim": kit.hexrgb(0x3a3c40),
        "rubber": kit.hexrgb(0x151517),
        "hub": kit.hexrgb(0xa9acb0),
        "hub_dark": kit.hexrgb(0x55585c),
        "light": kit.hexrgb(0xe9e6d8),
        "doorway": kit.hexrgb(0x121416),
        "mirror": kit.hexrgb(0x2a2c30),
        "seat": kit.hexrgb(0x35406e),
    })


def pane(name, x_side, y0, y1, z0, z1, p, depth=0.05):
    """A window on a side of the body: dark glass with the sky's light along its top."""
    x = x_side
    split = z0 + (z1 - z0) * 0.72
    return [kit.box(name, (x, (y0 + y1) / 2, (z0 + split) / 2), (depth, y1 - y0, split - z0), p.material("glass")),
            kit.box(name + "Top", (x, (y0 + y1) / 2, (split + z1) / 2), (depth, y1 - y0, z1 - split),
                    p.material("glass_top"))]


def side_windows(f, p, low, high, y_from, y_to, skip=None, suffix=""):
    """A row of panes down both sides with pillars between; `skip` (y0, y1) leaves the door's
    place on the right free."""
    parts = []
    run = y_to - y_from
    count = max(2, round(run / 1.35))
    step = run / count
    for side, x in (("L", -f.half - 0.005), ("R", f.half + 0.005)):
        for i in range(count):
            y0, y1 = y_from + i * step + 0.07, y_from + (i + 1) * step - 0.07
            if skip and side == "R" and y1 > skip[0] and y0 < skip[1]:
                continue
            parts += pane("Pane%s%s%d" % (side, suffix, i), x, y0, y1, low, high, p)
    return parts


def body(f, model, p):
    b = f.b
    parts = []
    skirt = 0.32
    shell = kit.box("Shell", (0, (f.rear + f.cabin_front) / 2, (skirt + f.top) / 2),
                    (f.width, f.cabin_front - f.rear, f.top - skirt), p.material("paint"), bevel=0.14, segments=2)
    for i, y in enumerate(f.axles):
        arch = kit.cylinder("Arch%d" % i, (0, y, f.wheel), f.wheel + 0.1, f.width + 1.0, p.material("dark"), sides=20)
        kit.cut(shell, arch)
        # The dark inside of the arch, so the cut does not show through the body.
        parts.append(kit.cylinder("ArchInner%d" % i, (0, y, f.wheel), f.wheel + 0.09, f.width - 0.1,
                                  p.material("dark"), sides=20))
    parts.append(shell)
    # The roof, and a cooling unit on a city bus's.
    parts.append(kit.box("Roof", (0, (f.rear + f.cabin_front) / 2, f.top + 0.04),
                         (f.width - 0.3, f.cabin_front - f.rear - 0.5, 0.1), p.material("roof"), bevel=0.04))
    if b["decks"] == 1 and not b.get("stop_arm"):
        parts.append(kit.box("Cooler", (0, f.rear + 2.2, f.top + 0.2), (1.5, 2.2, 0.28), p.material("roof"), bevel=0.08))
    # A painted band round the sides and back.
    band_z = f.floor + 0.7
    for side, x in (("L", -f.half - 0.004), ("R", f.half + 0.004)):
        parts.append(kit.box("Stripe" + side, (x, (f.rear + f.cabin_front) / 2, band_z),
                             (0.02, f.cabin_front - f.rear - 0.3, 0.18), p.material("stripe")))
    parts.append(kit.box("StripeRear", (0, f.rear - 0.004, band_z), (f.width - 0.3, 0.02, 0.18), p.material("stripe")))

    # Glazing: the windscreen, rows of side windows (two decks on the double-decker), the rear.
    door = (f.door_y - 0.6, f.door_y + 0.6)
    if b["decks"] == 1:
        screen = (f.floor + 0.85, f.top - 0.45)
        decks = [(f.floor + 1.15, f.top - 0.4)]
    else:
        screen = (f.floor + 0.85, f.floor + 1.95)
        decks = [(f.floor + 1.15, f.floor + 1.9), (f.floor + 2.55, f.floor + 3.5)]
    parts += [kit.box("Windscreen", (0, f.cabin_front + 0.005, (screen[0] + screen[1]) / 2),
                      (f.width - 0.22, 0.05, screen[1] - screen[0]), p.material("glass")),
              kit.box("WindscreenTop", (0, f.cabin_front + 0.01, screen[1] - 0.12),
                      (f.width - 0.22, 0.05, 0.24), p.material("glass_top"))]
    if b["decks"] == 2:
        parts += [kit.box("UpperScreen", (0, f.cabin_front + 0.005, f.floor + 3.0),
                          (f.width - 0.3, 0.05, 0.9), p.material("glass"))]
        parts.append(kit.box("DeckBand", (0, (f.rear + f.cabin_front) / 2, f.floor + 2.22),
                             (f.width + 0.01, f.cabin_front - f.rear - 0.3, 0.22), p.material("stripe")))
    for i, (low, high) in enumerate(decks):
        y_from = f.rear + 0.5
        y_to = f.cabin_front - (0.35 if i else 0.3)
        parts += side_windows(f, p, low, high, y_from, y_to, skip=None if i else door, suffix=str(i))
    parts.append(kit.box("RearWindow", (0, f.rear - 0.005, f.top - 0.75), (f.width - 0.5, 0.05, 0.8),
                         p.material("glass")))
    # The door's opening, dark behind the panel (the panel is its own part).
    door_height = min(2.0, f.top - f.floor - 0.3)
    parts.append(kit.box("Doorway", (f.half + 0.003, f.door_y, f.floor + 0.1 + door_height / 2),
                         (0.02, 1.16, door_height + 0.04), p.material("doorway")))
    # Bumpers, the grille and skirt trim, mirrors on arms ahead of the windscreen.
    parts.append(kit.box("Bumper", (0, f.front + 0.02, f.floor - 0.02), (f.width + 0.02, 0.22, 0.38),
                         p.material("trim"), bevel=0.06))
    parts.append(kit.box("RearBumper", (0, f.rear - 0.02, f.floor - 0.02), (f.width + 0.02, 0.22, 0.38),
                         p.material("trim"), bevel=0.06))
    if b["nose"] > 0:
        bonnet_top = f.floor + 1.05
        parts.append(kit.box("Bonnet", (0, (f.front + f.cabin_front) / 2, (skirt + bonnet_top) / 2),
                             (f.width - 0.3, b["nose"] + 0.1, bonnet_top - skirt), p.material("paint"), bevel=0.12))
        parts.append(kit.box("Grille", (0, f.front + 0.005, f.floor + 0.5), (1.3, 0.04, 0.5), p.material("dark")))
    else:
        parts.append(kit.box("Grille", (0, f.cabin_front + 0.01, f.floor + 0.32), (1.2, 0.04, 0.22), p.material("dark")))
    mirror_y = f.cabin_front + 0.25
    for side, s in (("L", -1), ("R", 1)):
        parts.append(kit.box("MirrorArm" + side, (s * (f.half + 0.16), f.cabin_front - 0.05, f.top - 0.55),
                             (0.32, 0.05, 0.05), p.material("mirror")))
        parts.append(kit.box("Mirror" + side, (s * (f.half + 0.3), mirror_y, f.top - 0.85), (0.08, 0.14, 0.42),
                             p.material("mirror"), bevel=0.03))
    if b.get("luggage"):
        for i, y in enumerate((1.6, -0.6)):
            for side, x in (("L", -f.half - 0.006), ("R", f.half + 0.006)):
                parts.append(kit.box("Luggage%s%d" % (side, i), (x, y, f.floor + 0.45), (0.02, 1.8, 0.6),
                                     p.material("trim")))
    if b.get("stop_arm"):
        for i, z in enumerate((f.floor + 0.35, f.floor + 1.0)):
            for side, x in (("L", -f.half - 0.008), ("R", f.half + 0.008)):
                parts.append(kit.box("Rail%s%d" % (side, i), (x, (f.rear + f.cabin_front) / 2, z),
                                     (0.02, f.cabin_front - f.rear - 0.3, 0.07), p.material("dark")))
    body = kit.join("Body", parts)
    outer_faces_only(body, ("glass", "glass_top", "doorway"), (0, (f.rear + f.front) / 2, (f.floor + f.top) / 2))
    return body


def outer_faces_only(obj, materials, centre):
    """Keeps only the outward faces of the glass: from the driver's seat the windows are
    there to be looked through, not at."""
    import bmesh
    from mathutils import Vector
    wanted = {i for i, m in enumerate(obj.data.materials) if m.name.split(".")[0] in materials}
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bm.normal_update()
    c = Vector(centre)
    inward = [face for face in bm.faces
              if face.material_index in wanted and face.normal.dot(face.calc_center_median() - c) < 0]
    bmesh.ops.delete(bm, geom=inward, context="FACES")
    bm.to_mesh(obj.data)
    bm.free()


def wheel(f, p):
    r = f.wheel
    parts = [kit.cylinder("Tyre", (0, 0, 0), r, 0.42, p.material("rubber"), sides=20, bevel=0.06),
             kit.cylinder("Rim", (0, 0, 0), r * 0.62, 0.44, p.material("hub"), sides=16),
             kit.cylinder("Cap", (0, 0, 0), r * 0.22, 0.48, p.material("hub_dark"), sides=10)]
    return kit.join("Wheel", parts)


def door(f, p):
    """The panel in the door animator's frame: thin along x, 1.1 long, its middle at the origin."""
    h = min(2.0, f.top - f.floor - 0.3)
    parts = [kit.box("Frame", (0, 0, 0), (0.06, 1.1, h), p.material("paint"), bevel=0.02)]
    for i, y in enumerate((-0.275, 0.275)):
        parts.append(kit.box("Glass%d" % i, (0.02, y, 0.15), (0.04, 0.44, h - 0.6), p.material("glass")))
    return kit.join("Door", parts)


def build(model, out_dir):
    kit.reset()
    f = Frame(model)
    p = palette(f.b)
    name = NAMES[model["template"]]
    parts = [body(f, model, p), wheel(f, p), door(f, p)]
    # Where the wheel and door stand on the whole model (the game places the parts itself).
    parts[1].location = (f.half - 0.05, f.axles[0], f.wheel)
    parts[2].location = (f.half + 0.02, f.door_y, f.floor + 0.1 + min(2.0, f.top - f.floor - 0.3) / 2)
    kit.bake_occlusion(parts, p, name, decals=("glass", "glass_top", "stripe", "doorway"), refine_longest=None)
    kit.export(os.path.join(out_dir, name + ".glb"), parts)


def main(out_dir, only=None):
    for m in MODELS:
        if only and NAMES[m["template"]] not in only:
            continue
        build(m, out_dir)
