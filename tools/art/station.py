"""The buildings the mission's stops stand by (Station.glb), in the game's axes like the
street furniture (x right, y up, z back), each part's origin on the ground under its middle
and its front, the side a level turns to the road, facing -x:
  House      the town's bus station: a hall with a glazed front and doors, a clock tower at
             its -z end, a canopy over the pavement braced from the wall, benches, a timetable
             and a route map on the front wall; 22 m along the street, 9 m deep
  Sign       the hall's name board over the canopy ("BUS STATION" on blue), a part of its
             own so the template can light it after dark
  Kiosk      the fuel station's shop: a glass front, a red fascia with "SHOP", a door and
             an ice chest; 9 m along the street, 5 m deep"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bpy  # noqa: E402
import kit  # noqa: E402
import mathutils  # noqa: E402
from furniture import g, gbox, timetable  # noqa: E402

# The hall's measures (metres): its front wall's x, its length along z and its height.
FRONT = -4.5
DEPTH = 9.0
LENGTH = 22.0
HALL_HEIGHT = 5.2
CANOPY_OUT = 2.8      # how far the canopy reaches over the pavement from the front wall
CANOPY_HEIGHT = 3.4   # its underside
TOWER = 3.6           # the clock tower's side
TOWER_HEIGHT = 10.5
SIGN_HEIGHT = 4.35    # the middle of the name board


def palette():
    return kit.Palette({
        "plaster": (0.96, 0.95, 0.92),  # tinted: the level gives the walls its district's colour
        "brick": kit.hexrgb(0xc0643f),
        "concrete": kit.hexrgb(0x9a9a96),
        "paving": kit.hexrgb(0xc9c4b8),
        "roof": kit.hexrgb(0x5c5f66),
        "glass": kit.hexrgb(0x2e4a5e),
        "glass_light": kit.hexrgb(0x6f8fa6),
        "frame": kit.hexrgb(0x3a3f45),
        "steel_dark": kit.hexrgb(0x2c2f33),
        "steel": kit.hexrgb(0x4a4f55),
        "canopy": kit.hexrgb(0xd3d6d9),
        "stop_blue": kit.hexrgb(0x1f4fa8),
        "board_white": kit.hexrgb(0xf2f2ea),
        "text": kit.hexrgb(0x3b3e44),
        "wood": kit.hexrgb(0xa0683c),
        "route_red": kit.hexrgb(0xd2351e),
        "route_green": kit.hexrgb(0x3f9a4a),
        "route_yellow": kit.hexrgb(0xf2b705),
        "clock_face": kit.hexrgb(0xf4f1e8),
        "pump_red": kit.hexrgb(0xc7221a),
        "pump_white": kit.hexrgb(0xeeeeea),
        "chest_blue": kit.hexrgb(0x3d7fc4),
    }, ("plaster",))


def lettering(name, text, centre, height, material, depth=0.05):
    """`text` in raised capitals `height` tall, its middle at `centre`, read from -x: it
    stands in the game's y-z plane, its face toward -x."""
    curve = bpy.data.curves.new(name, type="FONT")
    curve.body = text
    curve.align_x = "CENTER"
    curve.align_y = "CENTER"
    curve.size = height / 0.72  # a capital stands about 0.72 of the font's size
    curve.extrude = depth / 2
    curve.resolution_u = 2  # round letters in few steps: they read at driving distance
    holder = bpy.data.objects.new(name + "Curve", curve)
    bpy.context.scene.collection.objects.link(holder)
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = bpy.data.meshes.new_from_object(holder.evaluated_get(deps))
    bpy.data.objects.remove(holder, do_unlink=True)
    bpy.data.curves.remove(curve)
    # Upright (the font's plane to Blender's x-z), then turned to face -x: the text runs
    # along Blender's -y, the game's +z, left to right for someone facing the wall.
    turn = mathutils.Matrix.Rotation(-math.pi / 2, 4, "Z") @ mathutils.Matrix.Rotation(math.pi / 2, 4, "X")
    mesh.transform(mathutils.Matrix.Translation(g(*centre)) @ turn)
    mesh.materials.append(material)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def glazing(p, prefix, x, z0, z1, y0, y1, panes, facing=-1):
    """A glazed band on a wall at `x` from z0 to z1 and y0 to y1, split into `panes` by
    mullions, with a transom across its top third; it stands a little proud of the wall."""
    out = [gbox(prefix + "Glass", (x + facing * 0.03, (y0 + y1) / 2, (z0 + z1) / 2), (0.02, y1 - y0, z1 - z0), p, "glass")]
    frame_x = x + facing * 0.06
    for i in range(panes + 1):
        z = z0 + (z1 - z0) * i / panes
        out.append(gbox("%sMullion%d" % (prefix, i), (frame_x, (y0 + y1) / 2, z), (0.06, y1 - y0, 0.09), p, "frame"))
    for k, y in enumerate((y0, y1, y0 + (y1 - y0) * 0.7)):
        out.append(gbox("%sRail%d" % (prefix, k), (frame_x, y, (z0 + z1) / 2), (0.06, 0.09, z1 - z0), p, "frame"))
    # A lighter streak where the sky shows in the glass.
    out.append(gbox(prefix + "Sky", (x + facing * 0.045, y0 + (y1 - y0) * 0.85, (z0 + z1) / 2),
                    (0.01, (y1 - y0) * 0.12, z1 - z0), p, "glass_light"))
    return out


def doors(p, prefix, x, z, width, height):
    """A pair of glazed doors in a frame at `x`, their middle at `z`."""
    out = [gbox(prefix + "Frame", (x - 0.05, height / 2 + 0.05, z), (0.08, height + 0.1, width + 0.2), p, "frame"),
           gbox(prefix + "Glass", (x - 0.1, height / 2, z), (0.02, height - 0.15, width - 0.1), p, "glass"),
           gbox(prefix + "Split", (x - 0.12, height / 2, z), (0.03, height - 0.1, 0.06), p, "frame")]
    for k, dz in enumerate((-0.18, 0.18)):
        out.append(gbox("%sHandle%d" % (prefix, k), (x - 0.16, 1.05, z + dz), (0.04, 0.4, 0.04), p, "steel"))
    return out


def route_map(p, centre):
    """A framed map of the town's routes on the wall: coloured lines with stops, facing -x."""
    x, y, z = centre
    out = [gbox("MapFrame", (x, y, z), (0.05, 1.1, 1.6), p, "steel_dark", bevel=0.01),
           gbox("MapSheet", (x - 0.028, y, z), (0.01, 1.0, 1.5), p, "board_white"),
           gbox("MapTitle", (x - 0.034, y + 0.42, z), (0.01, 0.1, 1.4), p, "stop_blue")]
    lines = (("route_red", ((-0.6, 0.2), (0.1, 0.2), (0.1, -0.3), (0.6, -0.3))),
             ("route_green", ((-0.5, -0.35), (-0.5, 0.05), (0.55, 0.05))),
             ("route_yellow", ((-0.2, 0.3), (-0.2, -0.4))))
    for colour, pts in lines:
        for i in range(len(pts) - 1):
            (z0, y0), (z1, y1) = pts[i], pts[i + 1]
            size = (0.01, abs(y1 - y0) + 0.04, abs(z1 - z0) + 0.04)
            out.append(gbox("%s%d" % (colour, i), (x - 0.036, y + (y0 + y1) / 2, z + (z0 + z1) / 2), size, p, colour))
        for i, (zz, yy) in enumerate(pts):
            out.append(gbox("%sStop%d" % (colour, i), (x - 0.04, y + yy, z + zz), (0.01, 0.08, 0.08), p, "text"))
    return out


def clock(p, centre, facing):
    """A clock face with its hands at ten past ten, on a tower's side facing along x."""
    x, y, z = centre
    out = [kit.cylinder("ClockRim", g(x, y, z), 0.85, 0.1, p.material("steel_dark"), axis="x", sides=20),
           kit.cylinder("ClockFace", g(x + facing * 0.06, y, z), 0.75, 0.04, p.material("clock_face"), axis="x",
                        sides=20)]
    for k, (angle, length) in enumerate(((-60.0, 0.45), (60.0, 0.6))):  # the hour hand, then the minute
        hand = gbox("Hand%d" % k, (0, length / 2 - 0.05, 0), (0.02, length, 0.07), p, "steel_dark")
        turn = mathutils.Matrix.Rotation(math.radians(angle * -facing), 4, "X")
        hand.data.transform(mathutils.Matrix.Translation(g(x + facing * 0.1, y, z)) @ turn)
        out.append(hand)
    return out


def bench(p, prefix, x, z, length=2.0):
    """A plain bench of square-cut slats against a wall, facing -x: seat, back and two legs
    (the street's bench has rounded slats; here it is one of many small things by a wall)."""
    return [gbox(prefix + "Seat", (x, 0.45, z), (0.42, 0.05, length), p, "wood"),
            gbox(prefix + "Back", (x + 0.22, 0.7, z), (0.04, 0.3, length), p, "wood"),
            gbox(prefix + "LegA", (x + 0.02, 0.22, z - length / 2 + 0.15), (0.4, 0.44, 0.06), p, "steel_dark"),
            gbox(prefix + "LegB", (x + 0.02, 0.22, z + length / 2 - 0.15), (0.4, 0.44, 0.06), p, "steel_dark")]


def walls(obj):
    """A big plain face cut into triangles a few metres across, so its baked occlusion can
    darken the foot of a wall and not the whole face from its corners."""
    kit.refine(obj, 3.0)
    return obj


def house(p):
    half = LENGTH / 2
    back = FRONT + DEPTH
    mid_x = (FRONT + back) / 2
    # The forecourt reaches from the pavement's edge (0.6 before the front) round the hall.
    parts = [walls(gbox("Forecourt", (mid_x - 0.05, 0.07, 0), (DEPTH + 1.1, 0.14, LENGTH + 1.0), p, "paving")),
             walls(gbox("Plinth", (mid_x, 0.35, 0), (DEPTH + 0.1, 0.5, LENGTH + 0.1), p, "concrete")),
             walls(gbox("Hall", (mid_x, HALL_HEIGHT / 2, 0), (DEPTH, HALL_HEIGHT, LENGTH), p, "plaster")),
             walls(gbox("Roof", (mid_x, HALL_HEIGHT + 0.05, 0), (DEPTH, 0.1, LENGTH), p, "roof"))]
    # A brick parapet round the flat roof.
    for k, (x, z, sx, sz) in enumerate(((FRONT, 0, 0.3, LENGTH + 0.3), (back, 0, 0.3, LENGTH + 0.3),
                                        (mid_x, -half, DEPTH, 0.3), (mid_x, half, DEPTH, 0.3))):
        parts.append(gbox("Parapet%d" % k, (x, HALL_HEIGHT + 0.3, z), (sx, 0.6, sz), p, "brick", bevel=0.02))
    # The clock tower at the -z end, brick, standing a little proud of the hall's front.
    tz = -half + TOWER / 2 - 0.15  # its end a little past the hall's, so the two never share a face
    tx = FRONT + TOWER / 2 - 0.4
    parts += [walls(gbox("Tower", (tx, TOWER_HEIGHT / 2, tz), (TOWER, TOWER_HEIGHT, TOWER), p, "brick", bevel=0.03)),
              gbox("TowerCap", (tx, TOWER_HEIGHT + 0.2, tz), (TOWER + 0.4, 0.4, TOWER + 0.4), p, "concrete",
                   bevel=0.03),
              gbox("TowerRoof", (tx, TOWER_HEIGHT + 0.55, tz), (TOWER - 0.2, 0.3, TOWER - 0.2), p, "roof")]
    parts += clock(p, (tx - TOWER / 2 - 0.05, TOWER_HEIGHT - 1.7, tz), -1)
    # A tall window up the tower's front, lighting its stair.
    parts += glazing(p, "TowerWin", tx - TOWER / 2, tz - 0.6, tz + 0.6, 1.0, 6.5, 1)
    # The front: a glazed band either side of the doors, the doors under the canopy.
    z_door = 2.0
    parts += glazing(p, "WestWin", FRONT, -half + TOWER + 0.6, z_door - 1.5, 0.8, 3.0, 4)
    parts += glazing(p, "EastWin", FRONT, z_door + 1.5, half - 0.6, 0.8, 3.0, 4)
    parts += doors(p, "Door", FRONT, z_door, 2.2, 2.4)
    # Clerestory windows over the canopy, under the name board.
    parts += glazing(p, "HighWin", FRONT, -half + TOWER + 0.6, -1.0, 3.7, 4.6, 3)
    parts += glazing(p, "HighWinE", FRONT, 6.6, half - 0.6, 3.7, 4.6, 2)
    # Windows on the ends, seen from along the street.
    for k, z in enumerate((half, -half)):
        f = 1 if z > 0 else -1
        for j, x in enumerate((mid_x - 1.8, mid_x + 1.8)):
            if f < 0 and x < FRONT + TOWER:
                continue  # the tower stands there
            parts.append(gbox("End%d%dGlass" % (k, j), (x, 2.2, z + f * 0.03), (1.4, 1.6, 0.02), p, "glass"))
            parts.append(gbox("End%d%dSill" % (k, j), (x, 1.35, z + f * 0.06), (1.6, 0.1, 0.08), p, "concrete"))
    # The canopy over the pavement: a deck with a blue edge, braced from the wall below.
    cz0, cz1 = -half + TOWER + 0.2, half + 0.2
    cmid, clen = (cz0 + cz1) / 2, cz1 - cz0
    cx = FRONT - CANOPY_OUT / 2
    parts += [walls(gbox("CanopyDeck", (cx, CANOPY_HEIGHT + 0.12, cmid), (CANOPY_OUT, 0.24, clen), p, "canopy", bevel=0.03)),
              gbox("CanopyEdge", (FRONT - CANOPY_OUT + 0.05, CANOPY_HEIGHT + 0.12, cmid), (0.12, 0.34, clen + 0.05), p,
                   "stop_blue")]
    # No columns on the pavement, where they would stand before the door camera and in the
    # passengers' way: the deck rests on braces from the wall under it.
    reach, drop = 1.5, 0.8
    for i in range(5):
        z = cz0 + 0.6 + (clen - 1.2) * i / 4
        brace = kit.cylinder("Brace%d" % i, (0, 0, 0), 0.05, math.hypot(reach, drop), p.material("steel"), axis="x",
                             sides=6)
        slope = mathutils.Matrix.Rotation(math.atan2(drop, reach), 4, "Y")  # its wall end the lower
        brace.data.transform(mathutils.Matrix.Translation(g(FRONT - reach / 2, CANOPY_HEIGHT - drop / 2, z)) @ slope)
        parts.append(brace)
    # Under the canopy: benches against the glass, the timetable and the route map by the doors.
    for i, z in enumerate((-3.0, 6.0, 8.4)):
        parts += bench(p, "Bench%d" % i, FRONT - 0.45, z)
    parts += timetable(p, (FRONT - 0.05, 1.55, z_door - 2.6), -1)
    parts += timetable(p, (FRONT - 0.05, 1.55, z_door - 3.5), -1)
    parts += route_map(p, (FRONT - 0.05, 1.6, z_door + 2.9))
    return kit.join("House", parts)


def sign(p):
    """The name board over the canopy, on the hall's front wall."""
    z = 1.5
    parts = [gbox("Board", (FRONT - 0.1, SIGN_HEIGHT, z), (0.16, 0.85, 9.4), p, "stop_blue", bevel=0.03),
             gbox("BoardEdge", (FRONT - 0.06, SIGN_HEIGHT, z), (0.1, 0.97, 9.57), p, "board_white"),
             lettering("Name", "BUS STATION", (FRONT - 0.2, SIGN_HEIGHT, z), 0.52, p.material("board_white"))]
    return kit.join("Sign", parts)


def kiosk(p):
    length, depth, height = 9.0, 5.0, 3.6
    front = -depth / 2
    # The forecourt runs from the pavement's edge past the pumps' island round the shop.
    parts = [walls(gbox("Forecourt", (-1.1, 0.07, 0), (9.2, 0.14, length + 3.0), p, "paving")),
             gbox("Plinth", (0, 0.2, 0), (depth + 0.2, 0.2, length + 0.2), p, "concrete"),
             walls(gbox("Walls", (0, height / 2, 0), (depth, height, length), p, "pump_white")),
             gbox("Fascia", (0, height - 0.35, 0), (depth + 0.2, 0.7, length + 0.2), p, "pump_red", bevel=0.02),
             gbox("Roof", (0, height + 0.05, 0), (depth + 0.3, 0.12, length + 0.3), p, "roof"),
             lettering("Name", "SHOP", (front - 0.12, height - 0.35, -1.8), 0.45, p.material("pump_white"))]
    parts += glazing(p, "Front", front, -length / 2 + 0.4, 0.8, 0.4, 2.7, 3)
    parts += doors(p, "Door", front, 2.0, 1.8, 2.4)
    parts += glazing(p, "Side", front, 3.2, length / 2 - 0.4, 0.9, 2.7, 1)
    # A window in each end, seen by a driver coming up the road either way.
    for k, z in enumerate((length / 2, -length / 2)):
        f = 1 if z > 0 else -1
        parts += [gbox("End%dGlass" % k, (-0.4, 1.7, z + f * 0.03), (2.4, 1.3, 0.02), p, "glass"),
                  gbox("End%dSill" % k, (-0.4, 1.0, z + f * 0.06), (2.6, 0.1, 0.08), p, "concrete")]
    # An ice chest and a stand of gas bottles by the door.
    parts += [gbox("Chest", (front - 0.5, 0.6, 3.9), (0.8, 1.0, 1.1), p, "chest_blue"),
              gbox("ChestLid", (front - 0.5, 1.12, 3.9), (0.84, 0.06, 1.14), p, "pump_white")]
    for i in range(3):
        parts.append(kit.cylinder("Bottle%d" % i, g(front - 0.4, 0.45, -length / 2 + 0.6 + i * 0.45), 0.17, 0.9,
                                  p.material("route_yellow"), axis="z", sides=8))
    return kit.join("Kiosk", parts)


def build(out_dir):
    kit.reset()
    p = palette()
    parts = [house(p), sign(p), kiosk(p)]
    # Apart while their occlusion is baked, so none darkens another; the sign stays on its
    # wall, which is what shades its edges.
    parts[2].location = (40.0, 0, 0)
    hall = parts[0]
    kit.bake_occlusion(parts, p, "Station", on_ground=["House", "Kiosk"], refine_longest=None,
                       decals=("glass", "glass_light", "text", "route_red", "route_green", "route_yellow"),
                       around=lambda obj: _tree(hall) if obj.name == "Sign" else None)
    kit.export(os.path.join(out_dir, "Station.glb"), parts)


def _tree(obj):
    from mathutils.bvhtree import BVHTree
    deps = bpy.context.evaluated_depsgraph_get()
    return BVHTree.FromObject(obj, deps)


def main(out_dir, only=None):
    if not only or "Station" in only:
        build(out_dir)
