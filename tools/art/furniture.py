"""What stands along the streets and at the pump (Furniture.glb), each part's origin on the
ground under the point its template places, in the template's own axes:
  StreetLight   a tapered pole on a plinth, its arm and lamp head reaching out along -x
                (the lit glass under the head is the template's "Lamp")
  SignalPost    a signal's post with its head: a housing with three hooded lenses facing
                +z (the game's; the lit lamps are the template's Red, Yellow and Green) on a
                back board
  Shelter       a bus shelter open to -x: posts, a roof with a fascia, glazed back,
                a bench and a timetable board; the lit advert is the template's
  Bin           a litter bin on a post
  Bench         a park bench facing -x
  Barrier       road works' striped barrier on two feet, 4.2 m across
  Cone          a traffic cone
  WorksSign     the warning triangle on a post, facing +z
  Dispenser     a fuel pump, its hose side to -x (the lit display is the template's)
  Canopy        the fuel station's roof on four columns
  PriceSign     the fuel station's sign on its post, its faces to +z and -z"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kit  # noqa: E402
import mathutils  # noqa: E402


def palette():
    return kit.Palette({
        "steel": kit.hexrgb(0x4a4f55),
        "steel_dark": kit.hexrgb(0x2c2f33),
        "steel_light": kit.hexrgb(0x9aa0a6),
        "concrete": kit.hexrgb(0x9a9a96),
        "signal": kit.hexrgb(0x22262a),
        "lens": kit.hexrgb(0x121416),
        "board_white": kit.hexrgb(0xf2f2ea),
        "glass": kit.hexrgb(0x9fb9c6),
        "roof": kit.hexrgb(0xd6d8d8),
        "wood": kit.hexrgb(0xa0683c),
        "bin_green": kit.hexrgb(0x2f6b45),
        "works_red": kit.hexrgb(0xd2351e),
        "works_white": kit.hexrgb(0xf4f1e8),
        "cone": kit.hexrgb(0xf06a14),
        "rubber": kit.hexrgb(0x1b1b1d),
        "sign_black": kit.hexrgb(0x1a1a1a),
        "text": kit.hexrgb(0x3b3e44),
        "stop_blue": kit.hexrgb(0x1f4fa8),
        "pump_red": kit.hexrgb(0xc7221a),
        "pump_white": kit.hexrgb(0xeeeeea),
        "pump_grey": kit.hexrgb(0x6b6f74),
        "price_yellow": kit.hexrgb(0xf2c230),
    })


def g(x, y, z):
    """A point in the game's axes (x right, y up, z back) as Blender's (x, -z, y)."""
    return (x, -z, y)


def gs(x, y, z):
    """A size in the game's axes."""
    return (x, z, y)


def gbox(name, centre, size, p, colour, bevel=0.0):
    return kit.box(name, g(*centre), gs(*size), p.material(colour), bevel=bevel)


def street_light(p):
    parts = [kit.cylinder("Plinth", (0, 0, 0.3), 0.17, 0.6, p.material("steel_dark"), axis="z", sides=10, bevel=0.02),
             kit.cylinder("Pole", (0, 0, 3.6), 0.1, 6.4, p.material("steel"), axis="z", sides=10, radius_top=0.065),
             kit.cylinder("Collar", (0, 0, 0.62), 0.12, 0.06, p.material("steel_light"), axis="z", sides=10)]
    # The arm bends out from the top of the pole and runs level to the head.
    bend = kit.cylinder("Bend", (0, 0, 0), 0.05, 0.9, p.material("steel"), axis="x", sides=8)
    turn = mathutils.Matrix.Rotation(math.radians(35), 3, "Y")
    for v in bend.data.vertices:
        v.co = turn @ v.co + mathutils.Vector((-0.35, 0, 6.85))
    parts += [bend, kit.cylinder("Arm", (-1.35, 0, 7.05), 0.045, 1.6, p.material("steel"), axis="x", sides=8),
              gbox("Head", (-2.3, 6.9, 0), (0.85, 0.16, 0.4), p, "steel_dark", bevel=0.05),
              gbox("HeadTop", (-2.25, 7.0, 0), (0.6, 0.08, 0.3), p, "steel", bevel=0.03)]
    return kit.join("StreetLight", parts)


LAMPS = (3.95, 3.5, 3.05)  # the heights of the template's red, yellow and green lamps


def signal_post(p):
    parts = [kit.cylinder("Base", (0, 0, 0.12), 0.16, 0.24, p.material("steel_dark"), axis="z", sides=10),
             kit.cylinder("Post", (0, 0, 2.15), 0.075, 4.3, p.material("steel"), axis="z", sides=10),
             kit.cylinder("Cap", (0, 0, 4.33), 0.09, 0.06, p.material("steel_dark"), axis="z", sides=10),
             # a white-edged back board behind the housing, as on real heads, so it reads against the sky
             gbox("BoardEdge", (0, 3.5, -0.17), (0.78, 1.58, 0.02), p, "board_white"),
             gbox("BoardBack", (0, 3.5, -0.185), (0.76, 1.56, 0.015), p, "sign_black"),
             gbox("Board", (0, 3.5, -0.155), (0.7, 1.5, 0.02), p, "sign_black"),
             gbox("Housing", (0, 3.5, 0), (0.5, 1.42, 0.3), p, "signal", bevel=0.04),
             gbox("Bracket", (0, 3.5, -0.1), (0.1, 0.9, 0.12), p, "steel_dark")]
    for i, y in enumerate(LAMPS):
        parts.append(kit.cylinder("Lens%d" % i, g(0, y, 0.15), 0.19, 0.02, p.material("lens"), axis="y", sides=16))
        # the hood over each lens: a short half tube open below, short enough that a lamp
        # still shows its face to a camera high above the road
        hood = kit.cylinder("Hood%d" % i, g(0, y, 0.185), 0.225, 0.07, p.material("signal"), axis="y", sides=16)
        cut = kit.box("HoodCut%d" % i, g(0, y - 0.14, 0.185), gs(0.6, 0.3, 0.4), p.material("signal"))
        inner = kit.cylinder("HoodIn%d" % i, g(0, y, 0.185), 0.2, 0.4, p.material("signal"), axis="y", sides=16)
        kit.cut(hood, inner)
        kit.cut(hood, cut)
        parts.append(hood)
    return kit.join("SignalPost", parts)


def timetable(p, centre, facing):
    """A framed white board with rows of print, facing along `facing` (-1 or 1 on x)."""
    x, y, z = centre
    parts = [gbox("Frame", (x, y, z), (0.05, 0.8, 0.6), p, "steel_dark", bevel=0.01),
             gbox("Sheet", (x + facing * 0.028, y, z), (0.01, 0.7, 0.5), p, "board_white"),
             gbox("Heading", (x + facing * 0.034, y + 0.28, z), (0.01, 0.08, 0.44), p, "stop_blue")]
    for i in range(7):
        width = 0.4 if i % 3 else 0.3
        parts.append(gbox("Row%d" % i, (x + facing * 0.034, y + 0.17 - i * 0.07, z - (0.4 - width) / 2),
                          (0.01, 0.025, width), p, "text"))
    return parts


def shelter(p):
    parts = []
    for i, (x, z) in enumerate(((-0.9, -3.0), (-0.9, 3.0), (0.9, -3.0), (0.9, 3.0), (0.9, 0.0))):
        parts.append(gbox("Post%d" % i, (x, 1.25, z), (0.1, 2.5, 0.1), p, "steel", bevel=0.015))
    parts += [gbox("Roof", (0, 2.56, 0), (2.3, 0.08, 6.5), p, "roof", bevel=0.02),
              gbox("Fascia", (-1.12, 2.5, 0), (0.08, 0.2, 6.5), p, "stop_blue", bevel=0.01),
              gbox("RoofEdge", (1.12, 2.52, 0), (0.06, 0.12, 6.5), p, "steel")]
    # The glazed back in two bays, rails along its foot and top; the ends stay open, so the
    # people waiting inside can be seen from along the kerb.
    for i, z in enumerate((-1.5, 1.5)):
        parts.append(gbox("Glass%d" % i, (0.9, 1.3, z), (0.03, 2.0, 2.85), p, "glass"))
    parts += [gbox("RailLow", (0.9, 0.25, 0), (0.06, 0.06, 6.0), p, "steel"),
              gbox("RailHigh", (0.9, 2.33, 0), (0.06, 0.06, 6.0), p, "steel"),
              gbox("EndRail", (0.0, 2.33, 3.0), (1.8, 0.06, 0.06), p, "steel")]
    # The bench under the glass: a seat of slats on two legs.
    for i in range(3):
        parts.append(gbox("Slat%d" % i, (0.38 + i * 0.13, 0.46, -0.6), (0.11, 0.04, 2.6), p, "wood", bevel=0.01))
    for i, z in enumerate((-1.7, 0.5)):
        parts.append(gbox("BenchLeg%d" % i, (0.5, 0.22, z), (0.4, 0.44, 0.06), p, "steel_dark"))
    parts += timetable(p, (0.86, 1.5, -2.3), -1)
    return kit.join("Shelter", parts)


def bin_(p):
    parts = [kit.cylinder("Post", (0, 0, 0.55), 0.035, 1.1, p.material("steel_dark"), axis="z", sides=8),
             kit.cylinder("Body", (0, -0.22, 0.7), 0.21, 0.62, p.material("bin_green"), axis="z", sides=14,
                          radius_top=0.23, bevel=0.02),
             kit.cylinder("Rim", (0, -0.22, 1.02), 0.24, 0.05, p.material("steel_light"), axis="z", sides=14),
             kit.box("Band", (0, -0.44, 0.82), (0.16, 0.02, 0.08), p.material("board_white"))]
    return kit.join("Bin", parts)


def bench(p):
    parts = []
    for i in range(3):
        parts.append(gbox("Seat%d" % i, (-0.12 + i * 0.13, 0.45, 0), (0.11, 0.04, 1.8), p, "wood", bevel=0.01))
    for i in range(2):
        parts.append(gbox("Back%d" % i, (0.24, 0.62 + i * 0.16, 0), (0.04, 0.1, 1.8), p, "wood", bevel=0.01))
    for i, z in enumerate((-0.75, 0.75)):
        parts += [gbox("Leg%d" % i, (0.0, 0.22, z), (0.5, 0.44, 0.06), p, "steel_dark"),
                  gbox("Upright%d" % i, (0.24, 0.6, z), (0.05, 0.5, 0.06), p, "steel_dark")]
    return kit.join("Bench", parts)


def barrier(p):
    """Two planks striped red and white on two feet; its middle at the origin's x."""
    parts = []
    for plank, y in (("Top", 0.95), ("Low", 0.55)):
        stripes = 10
        for i in range(stripes):
            w = 4.2 / stripes
            parts.append(gbox("%s%d" % (plank, i), (-2.1 + w * (i + 0.5), y, 0), (w, 0.22, 0.05), p,
                              "works_red" if i % 2 == 0 else "works_white"))
    for i, x in enumerate((-1.9, 1.9)):
        parts += [gbox("Upright%d" % i, (x, 0.55, -0.04), (0.06, 1.1, 0.05), p, "steel"),
                  gbox("Foot%d" % i, (x, 0.05, 0), (0.25, 0.1, 0.7), p, "rubber", bevel=0.02)]
    return kit.join("Barrier", parts)


def cone(p):
    parts = [kit.box("Base", (0, 0, 0.02), (0.42, 0.42, 0.04), p.material("rubber"), bevel=0.015),
             kit.cylinder("Body", (0, 0, 0.39), 0.16, 0.7, p.material("cone"), axis="z", sides=14, radius_top=0.03)]
    for i, (z, r0, r1) in enumerate(((0.5, 0.115, 0.1), (0.3, 0.14, 0.127))):
        parts.append(kit.cylinder("Band%d" % i, (0, 0, z), r0 + 0.003, 0.08, p.material("works_white"), axis="z",
                                  sides=14, radius_top=r1 + 0.003))
    return kit.join("Cone", parts)


def triangle(name, centre, side, depth, material):
    """An upright triangle (point up) in the game's x-y plane, `depth` thick along z."""
    import bmesh
    bm = bmesh.new()
    h = side * math.sqrt(3) / 2
    pts = [(-side / 2, -h / 3), (side / 2, -h / 3), (0, 2 * h / 3)]
    front = [bm.verts.new((x, -depth / 2, y)) for x, y in pts]
    back = [bm.verts.new((x, depth / 2, y)) for x, y in pts]
    bm.faces.new(front[::-1])
    bm.faces.new(back)
    for i in range(3):
        j = (i + 1) % 3
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bm.normal_update()
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    return kit._object(name, bm, g(*centre), (1, 1, 1), material, 0.0, 1)


def works_sign(p):
    parts = [kit.cylinder("Post", (0, 0, 0.9), 0.04, 1.8, p.material("steel"), axis="z", sides=8),
             gbox("Foot", (0, 0.05, 0), (0.5, 0.1, 0.5), p, "rubber", bevel=0.02),
             triangle("Edge", (0, 1.55, 0.03), 1.0, 0.03, p.material("works_red")),
             triangle("Face", (0, 1.55, 0.05), 0.72, 0.02, p.material("works_white")),
             # the digger's figure: a person at a spade, in black
             gbox("Figure", (0.0, 1.5, 0.065), (0.06, 0.2, 0.01), p, "sign_black"),
             gbox("Spade", (0.1, 1.47, 0.065), (0.12, 0.03, 0.01), p, "sign_black"),
             gbox("Heap", (-0.12, 1.41, 0.065), (0.18, 0.05, 0.01), p, "sign_black")]
    return kit.join("WorksSign", parts)


def dispenser(p):
    parts = [gbox("Plinth", (0, 0.08, 0), (1.0, 0.16, 0.7), p, "concrete", bevel=0.02),
             gbox("Body", (0, 0.95, 0), (0.8, 1.6, 0.55), p, "pump_white", bevel=0.04),
             gbox("Top", (0, 1.72, 0), (0.86, 0.22, 0.6), p, "pump_red", bevel=0.03),
             gbox("Band", (0, 0.5, 0), (0.82, 0.12, 0.57), p, "pump_red"),
             gbox("Panel", (-0.405, 1.0, 0), (0.01, 0.5, 0.4), p, "pump_grey")]
    for i, z in enumerate((-0.15, 0.15)):
        parts += [gbox("Holster%d" % i, (-0.43, 0.85, z), (0.08, 0.14, 0.1), p, "steel_dark"),
                  gbox("Nozzle%d" % i, (-0.47, 0.8, z), (0.05, 0.2, 0.05), p, "rubber")]
    hose = kit.cylinder("Hose", g(-0.47, 0.55, 0.15), 0.02, 0.5, p.material("rubber"), axis="z", sides=6)
    parts.append(hose)
    return kit.join("Dispenser", parts)


def canopy(p):
    """The roof over the pump lane, its middle at the origin, its columns where the template's
    posts stand (x 4.2 and -3.0, z +-3.2 about the island's middle; the canopy is 0.6 off it)."""
    parts = [gbox("Deck", (0, 5.35, 0), (8.2, 0.3, 8.4), p, "pump_white", bevel=0.04),
             gbox("Fascia", (0, 5.35, 0), (8.26, 0.2, 8.46), p, "pump_red"),
             gbox("Soffit", (0, 5.19, 0), (7.8, 0.04, 8.0), p, "steel_light")]
    for i, (x, z) in enumerate(((3.6, -3.2), (3.6, 3.2), (-3.6, -3.2), (-3.6, 3.2))):
        parts += [gbox("Column%d" % i, (x, 2.6, z), (0.3, 5.2, 0.3), p, "pump_white", bevel=0.03),
                  gbox("Guard%d" % i, (x, 0.45, z), (0.34, 0.9, 0.34), p, "pump_red", bevel=0.02)]
    for i, x in enumerate((-2.4, 0, 2.4)):
        parts.append(gbox("Light%d" % i, (x, 5.16, 0), (1.2, 0.03, 0.3), p, "board_white"))
    return kit.join("Canopy", parts)


def price_sign(p):
    parts = [gbox("Leg", (0, 1.2, 0), (0.25, 2.4, 0.25), p, "steel"),
             gbox("Panel", (0, 3.2, 0), (1.2, 1.6, 0.18), p, "pump_red", bevel=0.04),
             gbox("Crown", (0, 3.95, 0), (1.26, 0.18, 0.22), p, "pump_white", bevel=0.02)]
    for side in (-1, 1):
        for i in range(3):
            parts.append(gbox("Price%d%d" % (side, i), (0, 3.2 - i * 0.3 + 0.25, side * 0.095), (0.8, 0.2, 0.01), p,
                              "price_yellow" if i == 0 else "board_white"))
    return kit.join("PriceSign", parts)


def build(out_dir):
    kit.reset()
    p = palette()
    parts = [street_light(p), signal_post(p), shelter(p), bin_(p), bench(p), barrier(p), cone(p), works_sign(p),
             dispenser(p), canopy(p), price_sign(p)]
    for i, obj in enumerate(parts):
        obj.location = (i * 10.0, 0, 0)
    kit.bake_occlusion(parts, p, "Furniture", on_ground=[o.name for o in parts], refine_longest=None,
                       decals=("lens", "glass", "text", "price_yellow", "sign_black"))
    kit.export(os.path.join(out_dir, "Furniture.glb"), parts)


def main(out_dir, only=None):
    if not only or "Furniture" in only:
        build(out_dir)
