"""What every model script shares: parts from boxes and cylinders with bevelled edges, a
palette picture each model's colours come from, occlusion baked into the vertex colours,
and the glTF binary export. Runs inside Blender (bpy); see build_models.sh.

Blender's axes: x to the right, y forward, z up. The glTF exporter turns them into the
game's (x right, y up, forward -z), so a model built facing +y faces forward in the game.

A model is a set of top-level objects, its parts (a bus's Body, Wheel and Door): the game
draws each part at a node of its own, in the part's own frame (its origin at that node)."""

import math

import bmesh
import bpy

PALETTE_CELLS = 16  # cells across the palette picture
PALETTE_CELL_PX = 8


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.view_settings.view_transform = "Standard"  # Filmic would shift the colours


class Palette:
    """The colours of one model, each a cell of one small picture. Parts are painted by
    name ("paint", "glass"...); each face's UVs point at the middle of its colour's cell.
    The `tinted` colours take the colour the game gives the part (one car model, many paints)."""

    def __init__(self, colours, tinted=()):
        self.names = list(colours)
        self.tinted = set(tinted)  # colours the game's renderer tints with the part's own colour
        self.colours = colours
        self.materials = {}
        for name in self.names:
            m = bpy.data.materials.new(name)
            m.diffuse_color = (*colours[name], 1.0)
            self.materials[name] = m

    def material(self, name):
        return self.materials[name]

    def uv(self, name):
        i = self.names.index(name)
        cx, cy = i % PALETTE_CELLS, i // PALETTE_CELLS
        return ((cx + 0.5) / PALETTE_CELLS, 1.0 - (cy + 0.5) / PALETTE_CELLS)

    def image(self, label):
        size = PALETTE_CELLS * PALETTE_CELL_PX
        # Alpha marks the cells the part's colour tints (a car's paint), as in the game's
        # surface pictures.
        img = bpy.data.images.new(label, size, size, alpha=True)
        img.colorspace_settings.name = "Non-Color"  # the numbers as given, no conversion
        px = [0.0] * (size * size * 4)
        for i, name in enumerate(self.names):
            r, g, b = self.colours[name]
            a = 1.0 if name in self.tinted else 0.0
            cx, cy = i % PALETTE_CELLS, i // PALETTE_CELLS
            for y in range(cy * PALETTE_CELL_PX, (cy + 1) * PALETTE_CELL_PX):
                row = size - 1 - y  # Blender's rows go bottom up
                for x in range(cx * PALETTE_CELL_PX, (cx + 1) * PALETTE_CELL_PX):
                    k = (row * size + x) * 4
                    px[k:k + 4] = [r, g, b, a]
        img.pixels = px
        return img


def hexrgb(v):
    return (((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0)


def _finish(obj, material, bevel, segments):
    obj.data.materials.append(material)
    if bevel > 0:
        m = obj.modifiers.new("bevel", "BEVEL")
        m.width = bevel
        m.segments = segments
        m.limit_method = "ANGLE"
        m.harden_normals = False
    return obj


def _object(name, bm, centre, scale, material, bevel, segments):
    """An object of the shape in `bm` (built round the origin), scaled and moved to `centre`."""
    for v in bm.verts:
        v.co.x = v.co.x * scale[0] + centre[0]
        v.co.y = v.co.y * scale[1] + centre[1]
        v.co.z = v.co.z * scale[2] + centre[2]
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return _finish(obj, material, bevel, segments)


def box(name, centre, size, material, bevel=0.0, segments=2):
    """A box of `size` (x, y, z) metres around `centre`."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    return _object(name, bm, centre, size, material, bevel, segments)


def cylinder(name, centre, radius, depth, material, axis="x", sides=16, bevel=0.0, segments=2, radius_top=None):
    """A cylinder (a cone with `radius_top`) along an axis through `centre`."""
    import mathutils
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=sides, radius1=radius,
                          radius2=radius if radius_top is None else radius_top, depth=depth)
    rot = {"x": ((0, 1, 0), math.pi / 2), "y": ((1, 0, 0), -math.pi / 2), "z": ((0, 0, 1), 0.0)}[axis]
    if rot[1]:
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=mathutils.Matrix.Rotation(rot[1], 3, rot[0]))
    return _object(name, bm, centre, (1, 1, 1), material, bevel, segments)


def ico(name, centre, radius, material, subdivisions=1, squash=(1, 1, 1)):
    """A faceted ball: a tree's crown, a head."""
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=radius)
    return _object(name, bm, centre, squash, material, 0.0, 1)


def cut(target, cutter):
    """Cuts `cutter` out of `target` (wheel arches) and removes the cutter."""
    m = target.modifiers.new("cut", "BOOLEAN")
    m.operation = "DIFFERENCE"
    m.object = cutter
    m.solver = "EXACT"
    apply_modifiers(target)
    bpy.data.objects.remove(cutter, do_unlink=True)


def apply_modifiers(obj):
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = bpy.data.meshes.new_from_object(obj.evaluated_get(deps))
    obj.modifiers.clear()
    old = obj.data
    obj.data = mesh
    bpy.data.meshes.remove(old)


def join(name, objects, origin=(0, 0, 0)):
    """One object of many (modifiers applied), its origin at `origin`: one part of a model."""
    for o in objects:
        apply_modifiers(o)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    for v in obj.data.vertices:
        v.co.x -= origin[0]
        v.co.y -= origin[1]
        v.co.z -= origin[2]
    obj.location = origin
    return obj


def paint_uvs(obj, palette):
    """Points each face's UVs at its material's cell, then leaves one material: the palette."""
    mesh = obj.data
    if not mesh.uv_layers:
        mesh.uv_layers.new(name="UVMap")
    uv = mesh.uv_layers.active.data
    for poly in mesh.polygons:
        name = mesh.materials[poly.material_index].name.split(".")[0]
        u, v = palette.uv(name)
        for li in poly.loop_indices:
            uv[li].uv = (u, v)


def refine(obj, longest):
    """Cuts the faces into triangles no side longer than `longest`, so the occlusion baked at
    the vertices has points enough to follow a wheel arch or the foot of a wall."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    for _ in range(6):
        long_edges = [e for e in bm.edges if e.calc_length() > longest]
        if not long_edges:
            break
        bmesh.ops.subdivide_edges(bm, edges=long_edges, cuts=1, use_grid_fill=False)
        bmesh.ops.triangulate(bm, faces=[f for f in bm.faces if len(f.verts) > 3])
    bm.to_mesh(obj.data)
    bm.free()


# Occlusion is kept to this range: a face in a corner darkens, it never turns black.
AO_FLOOR = 0.5
AO_REACH = 0.7  # metres a surface looks out for what hides the sky from it
AO_RAYS = 48
AO_SKIN = 0.02


def _hemisphere(count):
    """Fixed cosine-weighted directions round +z (a spiral), the same every run."""
    out = []
    golden = math.pi * (3.0 - math.sqrt(5.0))
    for i in range(count):
        r = math.sqrt((i + 0.5) / count)
        a = golden * i
        out.append((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1.0 - r * r))))
    return out


def occlusion(obj, ground, decals=(), around=None):
    """Bakes ambient occlusion into the face corners' colours of `obj` (a colour attribute
    "Occlusion"), by rays against the object itself, with `ground` the road under it (z = 0)
    and with `around` (a BVH tree in world space) what stands beside it: 1 under open sky,
    down to AO_FLOOR."""
    from mathutils import Vector
    from mathutils.bvhtree import BVHTree
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    # Every face its own corners, so a value per vertex is a value per corner: Blender's
    # exporter mixes up colours kept per corner.
    bmesh.ops.split_edges(bm, edges=bm.edges[:])
    bm.normal_update()
    # What casts occlusion: the solid shapes, not the trim laid flat on them (windows, stripes),
    # whose faces would otherwise smear their shadow over the open face around them.
    solid = bm.copy()
    flat = {i for i, m in enumerate(obj.data.materials) if m.name.split(".")[0] in decals}
    bmesh.ops.delete(solid, geom=[f for f in solid.faces if f.material_index in flat], context="FACES")
    tree = BVHTree.FromBMesh(solid)
    solid.free()
    layer = bm.verts.layers.float_color.new("Occlusion")
    dirs = _hemisphere(AO_RAYS)
    cache = {}
    for face in bm.faces:
        n = face.normal
        t = Vector((1, 0, 0)) if abs(n.x) < 0.9 else Vector((0, 1, 0))
        u = n.cross(t).normalized()
        v = n.cross(u)
        centre = face.calc_center_median()
        for loop in face.loops:
            co = loop.vert.co
            key = (round(co.x, 4), round(co.y, 4), round(co.z, 4), round(n.x, 3), round(n.y, 3), round(n.z, 3))
            k = cache.get(key)
            if k is None:
                # Start a little inside the face, off its corner, so the neighbours' edges do not count.
                origin = co + (centre - co) * 0.02 + n * 0.004
                hidden = 0.0
                for dx, dy, dz in dirs:
                    d = u * dx + v * dy + n * dz
                    # A hit closer than AO_SKIN is the face's own neighbour at a bevel.
                    hit = tree.ray_cast(origin + d * AO_SKIN, d, AO_REACH - AO_SKIN)
                    dist = hit[3] + AO_SKIN if hit[0] is not None else None
                    if around is not None:
                        near = around.ray_cast(origin + obj.location + d * AO_SKIN, d, AO_REACH - AO_SKIN)
                        if near[0] is not None and (dist is None or near[3] + AO_SKIN < dist):
                            dist = near[3] + AO_SKIN
                    if ground and d.z < -1e-4:
                        g = -(origin.z + obj.location.z) / d.z
                        if g < AO_REACH and (dist is None or g < dist):
                            dist = g
                    if dist is not None:
                        hidden += 1.0 - dist / AO_REACH
                k = AO_FLOOR + (1.0 - AO_FLOOR) * (1.0 - hidden / len(dirs))
                cache[key] = k
            loop.vert[layer] = (k, k, k, 1.0)
    # Corners that came out alike (on one flat face) are one vertex again: a smaller file.
    bmesh.ops.remove_doubles(bm, verts=bm.verts[:], dist=1e-4)
    bm.to_mesh(obj.data)
    bm.free()
    obj.data.color_attributes.active_color = obj.data.color_attributes["Occlusion"]


def far_copy(obj, ratio):
    """A copy of a part with fewer faces, named "<part>_far": what the game draws once the
    part shows only a few dozen pixels across."""
    far = obj.copy()
    far.data = obj.data.copy()
    far.name = obj.name + "_far"
    bpy.context.scene.collection.objects.link(far)
    m = far.modifiers.new("decimate", "DECIMATE")
    m.ratio = ratio
    apply_modifiers(far)
    return far


def bake_occlusion(objects, palette, label, on_ground=("Body",), decals=(), refine_longest=1.0, around=None):
    """Bakes ambient occlusion into each object's vertex colours (the parts named in
    `on_ground` also darken where the road comes close; faces in the `decals` colours cast
    none; `around`, given an object, says what else darkens it), then gives them all one material:
    the palette picture, so the export has one primitive a part."""
    img = palette.image(label + "Palette")
    path = bpy.app.tempdir + label + "_palette.png"
    img.filepath_raw = path
    img.file_format = "PNG"
    img.save()
    shared = bpy.data.materials.new(label)
    shared.use_nodes = True
    nodes = shared.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = img
    tex.interpolation = "Closest"
    shared.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.8
    for obj in objects:
        paint_uvs(obj, palette)
        if refine_longest:
            refine(obj, refine_longest)
        occlusion(obj, ground=obj.name.replace("_far", "") in on_ground, decals=decals,
                  around=around(obj) if around else None)
        obj.data.materials.clear()
        obj.data.materials.append(shared)
        for poly in obj.data.polygons:
            poly.material_index = 0
        for poly in obj.data.polygons:
            poly.use_smooth = False


def export(path, objects):
    # The meshes as edited (modifiers are applied already): not a stale evaluated copy.
    for o in objects:
        o.data.update()
    bpy.context.view_layer.update()
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_colors=True,
                              export_apply=False, export_yup=True, export_materials="EXPORT",
                              export_image_format="AUTO")
