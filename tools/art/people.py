"""People (People.glb): the rigid pieces every figure of the game is dressed in, one part per
joint of the humanoid rig (assets/templates/HumanoidRig.json), each in its joint's frame:
the origin at the joint, the piece hanging from it as the rig stands (arms down, facing +y,
forward in the game). The rig's "<Joint>Mesh" nodes pick a piece by name, so the animator
moves them as it moves the joints.

Several pieces serve one joint, so that people standing together differ in build and dress:
  Head, HeadRound                       the face, ears and neckline (skin)
  HairShort, HairLong, HairBun, HairCurly, HairPony, Cap   (hair colour)
  Chest, ChestJacket, ChestHoodie, ChestBroad              (the top's colour)
  Waist, Belly                          the middle (the top's colour)
  Hips, Skirt                           (the trousers' or skirt's colour)
  Neck, UpperArm, LowerArm, Hand, Fingers, UpperLeg, LowerLeg, Foot
The tinted colours take the colour the level gives each piece (skin, hair, clothes, shoes);
the rest (eyes, a shirt under a jacket, soles) are the pieces' own."""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kit  # noqa: E402

RIG = os.path.join(HERE, "..", "..", "assets", "templates", "HumanoidRig.json")


def palette():
    return kit.Palette({
        "skin": (1.0, 1.0, 1.0),
        "skin_shade": (0.82, 0.8, 0.8),
        "hair": (1.0, 1.0, 1.0),
        "hair_shade": (0.78, 0.78, 0.78),
        "cloth": (1.0, 1.0, 1.0),
        "cloth_dark": (0.72, 0.72, 0.74),
        "shoe": (1.0, 1.0, 1.0),
        "sole": kit.hexrgb(0x2a2623),
        "eye": kit.hexrgb(0x1c1a1a),
        "lips": kit.hexrgb(0x9c5a52),
        "shirt": kit.hexrgb(0xf1efe8),
        "belt": kit.hexrgb(0x3a2e26),
        "button": kit.hexrgb(0xd8d4c8),
    }, ("skin", "skin_shade", "hair", "hair_shade", "cloth", "cloth_dark", "shoe"))


def joints():
    """Each joint's place on the standing figure, in Blender's axes, from the rig's template."""
    with open(RIG, encoding="utf-8") as f:
        rig = json.load(f)
    out = {}

    def walk(node, at):
        p = node.get("position", [0, 0, 0])
        here = (at[0] + p[0], at[1] - p[2], at[2] + p[1])
        if not node["name"].endswith("Mesh"):
            out[node["name"]] = here
        for c in node.get("children", []):
            walk(c, here)

    walk(rig, (0.0, 0.0, 0.0))
    return out


def blob(name, centre, radii, material, subdivisions=2):
    return kit.ico(name, centre, 1.0, material, subdivisions=subdivisions, squash=radii)


def column(name, z_top, z_bottom, r_top, r_bottom, material, squash=1.0, sides=10, centre=(0, 0)):
    """A tapered limb from z_top down to z_bottom (squash < 1 flattens it front to back)."""
    obj = kit.cylinder(name, (centre[0], centre[1], (z_top + z_bottom) / 2), r_bottom, z_top - z_bottom, material,
                       axis="z", sides=sides, radius_top=r_top)
    for v in obj.data.vertices:
        v.co.y = centre[1] + (v.co.y - centre[1]) * squash
    return obj


def shell(name, centre, radii, material, cuts, subdivisions=2):
    """An ellipsoid with the pieces past each plane (point, normal) cut away and the holes
    closed: hair over the back of a head, a cap's crown, a skirt's hem."""
    import bmesh
    from mathutils import Vector
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=1.0)
    for v in bm.verts:
        v.co = Vector((v.co.x * radii[0] + centre[0], v.co.y * radii[1] + centre[1], v.co.z * radii[2] + centre[2]))
    for point, normal in cuts:
        geom = bm.verts[:] + bm.edges[:] + bm.faces[:]
        bmesh.ops.bisect_plane(bm, geom=geom, plane_co=Vector(point), plane_no=Vector(normal).normalized(),
                               clear_outer=True)
        open_edges = [e for e in bm.edges if e.is_boundary]
        if open_edges:
            bmesh.ops.holes_fill(bm, edges=open_edges, sides=0)
    bmesh.ops.triangulate(bm, faces=[f for f in bm.faces if len(f.verts) > 4])
    return kit._object(name, bm, (0, 0, 0), (1, 1, 1), material, 0.0, 1)


# -- heads and hair (origin at the Head joint, the top of the neck) ---------------------------

HEAD = dict(centre=(0, 0.0, 0.11), radii=(0.1, 0.112, 0.125))


def head(p, name, wide=1.0):
    c, (rx, ry, rz) = HEAD["centre"], HEAD["radii"]
    rx *= wide
    rz /= math.sqrt(wide)
    face = ry * 0.93
    parts = [blob("Skull", c, (rx, ry, rz), p.material("skin")),
             # The jaw, a little narrower than the skull, down to the chin.
             blob("Jaw", (0, 0.02, 0.055), (rx * 0.8, ry * 0.8, 0.07), p.material("skin"), 1),
             kit.box("Nose", (0, face + 0.01, 0.1), (0.032, 0.05, 0.05), p.material("skin_shade"), bevel=0.01)]
    for s in (-1, 1):
        parts.append(blob("Ear%d" % s, (s * rx * 0.98, -0.005, 0.11), (0.02, 0.03, 0.04), p.material("skin_shade"), 1))
        parts.append(kit.box("Eye%d" % s, (s * 0.037, face - 0.004, 0.135), (0.022, 0.03, 0.02), p.material("eye")))
        parts.append(kit.box("Brow%d" % s, (s * 0.038, face - 0.008, 0.162), (0.04, 0.03, 0.01),
                             p.material("skin_shade")))
    parts.append(kit.box("Mouth", (0, face - 0.02, 0.058), (0.05, 0.03, 0.012), p.material("lips")))
    return kit.join(name, parts)


def _hair_shell(p, name, back_to, fringe=0.19, grow=1.0):
    c, (rx, ry, rz) = HEAD["centre"], HEAD["radii"]
    g = 0.016 * grow
    return shell(name, (c[0], c[1] - 0.004, c[2] + 0.01), (rx + g, ry + g, rz + g * 0.8), p.material("hair"),
                 # the face stays clear below the fringe; at the back the hair reaches `back_to`
                 [((0, 0.1, fringe), (0, 0.6, -0.8)), ((0, 0, back_to), (0, 0, -1))])


def hair(p, style):
    if style == "HairShort":
        return kit.join(style, [_hair_shell(p, "Crown", 0.06)])
    if style == "HairLong":
        c = HEAD["centre"]
        parts = [_hair_shell(p, "Crown", 0.02, fringe=0.2),
                 # hair falling over the back of the neck to the shoulders
                 kit.box("Fall", (0, -0.07, -0.0), (0.2, 0.07, 0.24), p.material("hair"), bevel=0.03)]
        for s in (-1, 1):
            parts.append(kit.box("Side%d" % s, (s * 0.095, -0.015, 0.05), (0.04, 0.11, 0.16), p.material("hair"),
                                 bevel=0.015))
        del c
        return kit.join(style, parts)
    if style == "HairBun":
        return kit.join(style, [_hair_shell(p, "Crown", 0.07),
                                blob("Bun", (0, -0.1, 0.2), (0.05, 0.05, 0.05), p.material("hair_shade"), 1)])
    if style == "HairCurly":
        c, (rx, ry, rz) = HEAD["centre"], HEAD["radii"]
        parts = [shell("Mass", (0, -0.015, c[2] + 0.03), (rx + 0.04, ry + 0.035, rz + 0.03), p.material("hair"),
                       [((0, 0.1, 0.19), (0, 0.6, -0.8)), ((0, 0, 0.05), (0, 0, -1))], subdivisions=2)]
        for i, (x, y, z) in enumerate(((0.09, -0.04, 0.2), (-0.09, -0.04, 0.2), (0, -0.1, 0.17), (0.05, 0.02, 0.25),
                                       (-0.05, 0.02, 0.25))):
            parts.append(blob("Curl%d" % i, (x, y, z), (0.05, 0.05, 0.045), p.material("hair_shade"), 1))
        return kit.join(style, parts)
    if style == "HairPony":
        return kit.join(style, [_hair_shell(p, "Crown", 0.07),
                                blob("Tie", (0, -0.115, 0.17), (0.03, 0.03, 0.03), p.material("hair_shade"), 1),
                                column("Tail", 0.16, -0.02, 0.03, 0.015, p.material("hair"), sides=7,
                                       centre=(0, -0.13))])
    if style == "Cap":
        c, (rx, ry, rz) = HEAD["centre"], HEAD["radii"]
        parts = [shell("Crown", (0, -0.004, c[2] + 0.025), (rx + 0.02, ry + 0.02, rz + 0.01), p.material("hair"),
                       [((0, 0, 0.135), (0, 0, -1))]),
                 kit.box("Peak", (0, ry + 0.04, 0.14), (0.17, 0.1, 0.014), p.material("hair_shade"), bevel=0.006),
                 kit.box("Button", (0, 0, c[2] + rz + 0.03), (0.025, 0.025, 0.014), p.material("hair_shade"))]
        return kit.join(style, parts)
    raise ValueError(style)


HAIR = ("HairShort", "HairLong", "HairBun", "HairCurly", "HairPony", "Cap")


# -- the body (origins at the Chest, Spine and Hips joints) ------------------------------------

def torso_box(name, z0, z1, width_top, width_bottom, depth, material, bevel=0.05):
    """A box whose sides lean in from `width_top` to `width_bottom`, its edges rounded."""
    obj = kit.box(name, (0, 0, (z0 + z1) / 2), (1.0, depth, z1 - z0), material, bevel=bevel, segments=2)
    for v in obj.data.vertices:
        t = (v.co.z - z0) / (z1 - z0)
        v.co.x *= width_bottom + (width_top - width_bottom) * t
    return obj


def chest(p, style, j):
    # The arms hang from the shoulder joints, so the chest stops short of them and the
    # shoulders round over the tops of the arms.
    shoulder = abs(j["LeftUpperArm"][0] - j["Chest"][0])
    top = j["LeftUpperArm"][2] - j["Chest"][2] + 0.05
    broad = style == "ChestBroad"
    depth = 0.23 if broad else 0.2
    w = (shoulder - 0.045) * 2 + (0.02 if broad else 0.0)
    parts = [torso_box("Torso", -0.03, top, w, 0.29 if broad else 0.27, depth, p.material("cloth"), bevel=0.06)]
    for s in (-1, 1):
        r = 0.07 if broad else 0.062
        parts.append(blob("Shoulder%d" % s, (s * (shoulder - 0.035), 0, top - 0.05), (r, depth / 2 * 0.85, 0.05),
                          p.material("cloth")))
    front = depth / 2
    if style == "ChestJacket":
        # An open jacket over a shirt: the shirt's V, the lapels, two buttons below.
        parts.append(kit.box("Shirt", (0, front + 0.002, top - 0.07), (0.09, 0.01, 0.12), p.material("shirt")))
        for s in (-1, 1):
            parts.append(kit.box("Lapel%d" % s, (s * 0.055, front + 0.006, top - 0.08), (0.03, 0.012, 0.14),
                                 p.material("cloth_dark")))
        for i, z in enumerate((top - 0.17, top - 0.23)):
            parts.append(kit.box("Button%d" % i, (0, front + 0.004, z), (0.016, 0.01, 0.016), p.material("button")))
    elif style == "ChestHoodie":
        parts.append(blob("Hood", (0, -front + 0.01, top + 0.01), (0.12, 0.06, 0.06), p.material("cloth_dark"), 1))
        parts.append(kit.box("Pocket", (0, front + 0.003, 0.03), (0.18, 0.012, 0.08), p.material("cloth_dark")))
        for s in (-1, 1):
            parts.append(kit.box("String%d" % s, (s * 0.03, front + 0.005, top - 0.08), (0.008, 0.008, 0.08),
                                 p.material("shirt")))
    else:
        parts.append(column("Collar", top + 0.01, top - 0.02, 0.058, 0.066, p.material("cloth_dark"), squash=0.9))
    return kit.join(style, parts)


def waist(p, style):
    parts = [torso_box("Middle", -0.02, 0.21, 0.27, 0.27, 0.18, p.material("cloth"), bevel=0.05)]
    if style == "Belly":
        parts.append(blob("Round", (0, 0.04, 0.09), (0.16, 0.11, 0.12), p.material("cloth")))
    return kit.join(style, parts)


def hips(p, style):
    if style == "Skirt":
        parts = [column("Skirt", 0.07, -0.3, 0.16, 0.22, p.material("cloth"), squash=0.72, sides=14),
                 column("Band", 0.08, 0.04, 0.162, 0.165, p.material("cloth_dark"), squash=0.72, sides=14)]
    else:
        parts = [torso_box("Pelvis", -0.09, 0.08, 0.275, 0.29, 0.18, p.material("cloth"), bevel=0.04),
                 torso_box("Belt", 0.045, 0.08, 0.28, 0.282, 0.185, p.material("belt"), bevel=0.01)]
    return kit.join(style, parts)


# -- limbs (origin at the upper joint, hanging down -z) ---------------------------------------

def limb(p, name, length, r_top, r_bottom, joint_r, material="cloth", squash=0.9):
    parts = [column(name + "Shaft", 0.0, -length, r_top, r_bottom, p.material(material), squash=squash),
             blob(name + "Joint", (0, 0, 0), (joint_r, joint_r * squash, joint_r), p.material(material), 1)]
    return kit.join(name, parts)


def hand(p):
    parts = [kit.box("Palm", (0, 0, -0.045), (0.035, 0.075, 0.08), p.material("skin"), bevel=0.012, segments=1),
             kit.box("Thumb", (0.012, 0.04, -0.045), (0.024, 0.03, 0.055), p.material("skin_shade"), bevel=0.01, segments=1)]
    return kit.join("Hand", parts)


def fingers(p):
    return kit.join("Fingers", [kit.box("Mitt", (0, 0, -0.03), (0.03, 0.072, 0.065), p.material("skin"),
                                        bevel=0.011, segments=1)])


def foot(p, ankle_height):
    h = ankle_height
    parts = [kit.box("Shoe", (0, 0.05, -h * 0.45), (0.1, 0.25, h * 1.1), p.material("shoe"), bevel=0.03, segments=1),
             kit.box("Sole", (0, 0.05, -h + 0.012), (0.105, 0.255, 0.024), p.material("sole"), bevel=0.008, segments=1),
             column("Ankle", 0.04, -0.01, 0.046, 0.05, p.material("shoe"), sides=8)]
    return kit.join("Foot", parts)


# -- the whole set ---------------------------------------------------------------------------

def world_tree(objects):
    from mathutils.bvhtree import BVHTree
    verts, polys = [], []
    for o in objects:
        base = len(verts)
        verts += [(v.co + o.location)[:] for v in o.data.vertices]
        polys += [[base + i for i in poly.vertices] for poly in o.data.polygons]
    return BVHTree.FromPolygons(verts, polys)


def build_people(out_dir):
    kit.reset()
    p = palette()
    j = joints()
    ankle = j["LeftFoot"][2]
    # slot: the pieces that hang from it, and the joints it stands at (both sides for limbs)
    slots = [
        ("Head", [head(p, "Head"), head(p, "HeadRound", wide=1.1)], ["Head"]),
        ("Hair", [hair(p, s) for s in HAIR], ["Head"]),
        ("Neck", [kit.join("Neck", [column("Neck", 0.1, -0.03, 0.045, 0.05, p.material("skin"))])], ["Neck"]),
        ("Chest", [chest(p, s, j) for s in ("Chest", "ChestJacket", "ChestHoodie", "ChestBroad")], ["Chest"]),
        ("Waist", [waist(p, s) for s in ("Waist", "Belly")], ["Spine"]),
        ("Hips", [hips(p, s) for s in ("Hips", "Skirt")], ["Hips"]),
        ("UpperArm", [limb(p, "UpperArm", 0.29, 0.05, 0.042, 0.052)], ["LeftUpperArm", "RightUpperArm"]),
        ("LowerArm", [limb(p, "LowerArm", 0.25, 0.04, 0.032, 0.041)], ["LeftLowerArm", "RightLowerArm"]),
        ("Hand", [hand(p)], ["LeftHand", "RightHand"]),
        ("Fingers", [fingers(p)], ["LeftFingers", "RightFingers"]),
        ("UpperLeg", [limb(p, "UpperLeg", 0.44, 0.078, 0.058, 0.075)], ["LeftUpperLeg", "RightUpperLeg"]),
        ("LowerLeg", [limb(p, "LowerLeg", 0.42, 0.056, 0.042, 0.056)], ["LeftLowerLeg", "RightLowerLeg"]),
        ("Foot", [foot(p, ankle)], ["LeftFoot", "RightFoot"]),
    ]
    # Every piece stands where the rig holds it, so its occlusion comes from the rest of a
    # figure dressed in the first piece of every other slot (an arm shades the torso's side).
    parts, stand_ins = [], {}
    for slot, pieces, at in slots:
        for obj in pieces:
            obj.location = j[at[0]]
            parts.append(obj)
        stand_ins[slot] = []
        for name in at:
            copy = pieces[0].copy()
            copy.location = j[name]
            if name.startswith("Right"):
                copy.scale = (1, 1, 1)
            stand_ins[slot].append(copy)
    slot_of = {obj.name: slot for slot, pieces, _ in slots for obj in pieces}
    # A head is not shaded by hair it may not wear.
    apart = {"Head": ("Head", "Hair")}
    trees = {slot: world_tree([o for s, objs in stand_ins.items() if s not in apart.get(slot, (slot,)) for o in objs])
             for slot in stand_ins}
    kit.bake_occlusion(parts, p, "People", on_ground=("Foot", "LowerLeg", "Skirt"), refine_longest=None,
                       around=lambda obj: trees[slot_of[obj.name]])
    kit.export(os.path.join(out_dir, "People.glb"), parts)


def main(out_dir, only=None):
    if not only or "People" in only:
        build_people(out_dir)
