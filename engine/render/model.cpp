/*
 * Turns binary glTF files into meshes ready to draw and keeps them for later requests. A load
 * checks and parses the bytes, decodes the pictures, maps textures to them, then walks each
 * top-level node of the scene twice, once for its own part and once for the whole model. The walk
 * gathers triangles into one section per picture; a last pass bakes flat colours, reorders the
 * buffers and measures the bounds. Helpers that can fail return false with a reason in `error`,
 * and callers add where it happened. Lookups by name share one cache, where a null entry marks a
 * failed load.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/render/model_detail.h"

namespace engine {

namespace {

// A model file bigger than this is refused before it is read: ours are well under 2 MB.
constexpr std::uintmax_t k_max_file_bytes = 64u << 20;

// The file's own cache: a model is parsed once per run, a missing one is remembered.
std::map<std::string, std::unique_ptr<Model>, std::less<>>& cache() {
    static auto* models = new std::map<std::string, std::unique_ptr<Model>, std::less<>>(); // never destroyed: drawn until exit
    return *models;
}

// The node's placement relative to its parent. A full 16-number matrix wins; otherwise
// translation, rotation and scale are multiplied in that order, so a point is scaled first and
// moved last: with scale 2 and translation (10, 0, 0), x = 1 lands at 12. Absent pieces count as
// identity.
glm::mat4 node_matrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        // glTF stores matrices column by column as glm does, so no transpose is needed.
        glm::dmat4 m = glm::make_mat4(n.matrix.data());
        return glm::mat4(m);
    }
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF writes a quaternion as x, y, z, w, while this glm constructor takes w first, hence
    // element 3 in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Reads an accessor as floats, `width` per element (normalised integers become 0..1).
bool read_floats(const tinygltf::Model& g, int index, int width, std::vector<float>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(g.accessors.size())) {
        error = "an accessor index is out of range";
        return false;
    }
    const tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(index)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // An accessor may have one component fewer than asked for, which lets an RGB colour be read as
    // four floats; components beyond `width` are ignored.
    if (components < width - 1 || components > 4 || a.bufferView < 0 ||
        a.bufferView >= static_cast<int>(g.bufferViews.size())) {
        error = "accessor " + std::to_string(index) + " has the wrong shape";
        return false;
    }
    const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const auto& data = g.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    // A stride of 0 means the elements are tightly packed, so the step is the element's own size.
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * components);
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 32 need 2 * 32 + 12 = 76 bytes, not 96. An empty accessor skips the check and gives
    // an empty result.
    if (a.count > 0 && start + stride * (a.count - 1) + static_cast<std::size_t>(size * components) > data.size()) {
        error = "accessor " + std::to_string(index) + " runs past the end of its buffer";
        return false;
    }
    // Filling with 1 first gives a component the file lacks its value, so an RGB colour ends up
    // with alpha 1.
    out.assign(a.count * static_cast<std::size_t>(width), 1.0f);
    for (std::size_t i = 0; i < a.count; ++i) {
        const std::uint8_t* p = data.data() + start + stride * i;
        for (int c = 0; c < std::min(components, width); ++c) {
            float v = 0.0f;
            const std::uint8_t* q = p + c * size;
            switch (a.componentType) {
            // Copied byte by byte because an offset in the buffer need not be aligned for a float.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / 255.0f; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, q, 2);
                v = s / 65535.0f;
                break;
            }
            default: error = "accessor " + std::to_string(index) + " is neither float nor normalised"; return false;
            }
            out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
        }
    }
    return true;
}

// Replaces `out` with the primitive's triangle corners, numbered from its own first vertex. Every
// index is checked against `vertex_count` here, so later code can look up vertices with it without
// checking again. A negative accessor number means the file has no index list, and the vertices
// are taken in order.
bool read_indices(const tinygltf::Model& g, int index, std::size_t vertex_count, std::vector<std::uint32_t>& out,
                  std::string& error) {
    out.clear();
    if (index < 0) { // unindexed triangles
        for (std::size_t i = 0; i < vertex_count; ++i) out.push_back(static_cast<std::uint32_t>(i));
        return true;
    }
    if (index >= static_cast<int>(g.accessors.size())) {
        error = "an index accessor is out of range";
        return false;
    }
    const tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size())) {
        error = "index accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) {
        error = "index buffer view names no buffer";
        return false;
    }
    const auto& data = g.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const std::size_t start = view.byteOffset + a.byteOffset;
    // Eight-byte components are refused because each index is copied into a 32-bit value below.
    if (size <= 0 || size == 8 || start + a.count * static_cast<std::size_t>(size) > data.size()) {
        error = "index accessor " + std::to_string(index) + " runs past its buffer or has a bad type";
        return false;
    }
    for (std::size_t i = 0; i < a.count; ++i) {
        std::uint32_t v = 0;
        // Indices may be 1, 2 or 4 bytes wide. They are copied into the low bytes of a zeroed
        // value, which relies on a little-endian machine, the byte order glTF uses.
        std::memcpy(&v, data.data() + start + i * static_cast<std::size_t>(size), static_cast<std::size_t>(size));
        if (v >= vertex_count) {
            error = "index " + std::to_string(v) + " names no vertex (there are " + std::to_string(vertex_count) + ")";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// Widens an 8-bit picture of one to four channels to RGBA. One channel is grey, two are grey and
// alpha, three are RGB; where there is no alpha it becomes 255. So grey 90 with alpha 40 turns
// into (90, 90, 90, 40). Anything else, or too few bytes for the stated size, gives an empty
// picture, which load_file treats as an error.
Picture to_rgba(const tinygltf::Image& image) {
    Picture out;
    if (image.width <= 0 || image.height <= 0 || image.bits != 8 || image.component < 1 || image.component > 4)
        return out;
    const auto pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.image.size() < pixels * static_cast<std::size_t>(image.component)) return out;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.image[i * static_cast<std::size_t>(image.component)];
        std::uint8_t* q = &out.rgba[i * 4];
        q[0] = p[0];
        q[1] = image.component >= 3 ? p[1] : p[0];
        q[2] = image.component >= 3 ? p[2] : p[0];
        q[3] = image.component == 4 ? p[3] : (image.component == 2 ? p[1] : 255);
    }
    return out;
}

// Appends one primitive to the part's section for its picture, moved by `transform`.
// A picture's texel at a texture coordinate (repeating), nearest.
glm::u8vec4 texel_at(const Picture& image, glm::vec2 uv) {
    // With no picture the answer is white, which leaves a colour unchanged when multiplied.
    if (image.empty()) return glm::u8vec4(255);
    // Subtracting the floor wraps negative coordinates too: -0.25 becomes 0.75, which is column 6
    // of a picture 8 texels wide.
    const float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
    // A tiny negative coordinate can round to exactly 1 after wrapping, which would name a column
    // past the end; the clamp brings it back to the last one.
    const int x = std::min(image.width - 1, static_cast<int>(u * static_cast<float>(image.width)));
    const int y = std::min(image.height - 1, static_cast<int>(v * static_cast<float>(image.height)));
    return image.at(x, y);
}

// Appends one primitive to the part's section for its picture, moved by `transform`. A
// vertex's colour is the material's colour times the baked occlusion; its alpha, whether the
// picture takes the part's tint there.
bool add_primitive(const tinygltf::Model& g, const tinygltf::Primitive& prim, const glm::mat4& transform,
                   const std::vector<int>& image_of_texture, const std::vector<Picture>& images, ModelPart& part,
                   std::string& error) {
    // Skipping returns true, so a file that also holds lines or points still loads.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true; // lines and points are not drawn
    auto attribute = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nor, uv, col;
    if (!read_floats(g, attribute("POSITION"), 3, pos, error)) return false;
    const std::size_t count = pos.size() / 3;
    if (attribute("NORMAL") < 0) {
        error = "a primitive has no normals";
        return false;
    }
    if (!read_floats(g, attribute("NORMAL"), 3, nor, error)) return false;
    if (attribute("TEXCOORD_0") >= 0 && !read_floats(g, attribute("TEXCOORD_0"), 2, uv, error)) return false;
    if (attribute("COLOR_0") >= 0 && !read_floats(g, attribute("COLOR_0"), 4, col, error)) return false;
    // Positions and normals are required, while texture coordinates and colours may be absent.
    // Those present must match the position count, since the loop below reads them all with one
    // index.
    if (nor.size() / 3 != count || (!uv.empty() && uv.size() / 2 != count) || (!col.empty() && col.size() / 4 != count)) {
        error = "a primitive's attributes have different counts";
        return false;
    }
    std::vector<std::uint32_t> indices;
    if (!read_indices(g, prim.indices, count, indices, error)) return false;

    glm::vec4 factor(1.0f);
    int image = -1;
    if (prim.material >= 0 && prim.material < static_cast<int>(g.materials.size())) {
        const auto& pbr = g.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            factor = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                               pbr.baseColorFactor[3]);
        const int t = pbr.baseColorTexture.index;
        // The texture's entry may itself be -1, in which case the primitive joins the section
        // without a picture.
        if (t >= 0 && t < static_cast<int>(image_of_texture.size())) image = image_of_texture[static_cast<std::size_t>(t)];
    }
    // Primitives with the same picture share a section even when they come from different nodes or
    // materials, because the material's colour is already in the vertices.
    auto section = std::find_if(part.sections.begin(), part.sections.end(),
                                [&](const ModelSection& s) { return s.image == image; });
    if (section == part.sections.end()) {
        part.sections.push_back({});
        section = std::prev(part.sections.end());
        section->image = image;
    }
    MeshData& mesh = section->mesh;
    // Taken before any vertex is added: if the section already holds 24 vertices, this primitive's
    // index 0 must become 24.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    // With a scale of (2, 1, 1) a normal along (1, 1, 0) turns towards (0.5, 1, 0), where the
    // plain matrix would give (2, 1, 0).
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < count; ++i) {
        Vertex v;
        v.position = glm::vec3(transform * glm::vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f));
        v.normal = glm::normalize(normal_matrix * glm::vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]));
        v.uv = uv.empty() ? glm::vec2(0.0f) : glm::vec2(uv[i * 2], uv[i * 2 + 1]);
        v.color = factor * (col.empty() ? glm::vec4(1.0f) : glm::vec4(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], 1.0f));
        // This overwrites the alpha that came from the material's factor; only the picture's alpha
        // at this vertex counts, and it is 1 without a picture.
        v.color.a = image >= 0 ? texel_at(images[static_cast<std::size_t>(image)], v.uv).a / 255.0f : 1.0f;
        mesh.vertices.push_back(v);
    }
    for (std::uint32_t index : indices) mesh.indices.push_back(base + index);
    return true;
}

// Adds the node's mesh and then its children, depth first, to `part`. At depth 0 the node's own
// matrix is left out and `parent` stands in its place, so the caller decides where the top node
// sits: identity for a part in its own frame, the node's matrix for the whole model.
bool add_node(const tinygltf::Model& g, int index, const glm::mat4& parent, int depth,
              const std::vector<int>& image_of_texture, const std::vector<Picture>& images, ModelPart& part,
              std::string& error) {
    // The depth limit also ends the recursion when a node is listed among its own descendants.
    if (index < 0 || index >= static_cast<int>(g.nodes.size()) || depth > 32) {
        error = "node " + std::to_string(index) + " is out of range or nested too deep";
        return false;
    }
    const tinygltf::Node& n = g.nodes[static_cast<std::size_t>(index)];
    const glm::mat4 transform = parent * (depth == 0 ? glm::mat4(1.0f) : node_matrix(n));
    if (n.mesh >= 0) {
        if (n.mesh >= static_cast<int>(g.meshes.size())) {
            error = "node \"" + n.name + "\" names a mesh out of range";
            return false;
        }
        for (const auto& prim : g.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            if (!add_primitive(g, prim, transform, image_of_texture, images, part, error)) {
                error = "node \"" + n.name + "\": " + error;
                return false;
            }
        }
    }
    for (int child : n.children) {
        if (!add_node(g, child, transform, depth + 1, image_of_texture, images, part, error)) return false;
    }
    return true;
}

// A section whose every triangle takes its colour from one spot of its picture (a palette's
// cell) keeps that colour in its vertices instead, and is drawn without reading the picture.
void bake_flat_colours(ModelSection& s, const std::vector<Picture>& images) {
    if (s.image < 0) return;
    const auto& idx = s.mesh.indices;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = s.mesh.vertices[idx[i]].uv;
        // The tolerance is about a tenth of a texel in a picture 1024 wide. Coordinates are
        // compared as written, without wrapping, so 0 and 1 count as different spots. One triangle
        // that spans more leaves the whole section as it was.
        if (glm::distance(a, s.mesh.vertices[idx[i + 1]].uv) > 1e-4f || glm::distance(a, s.mesh.vertices[idx[i + 2]].uv) > 1e-4f)
            return;
    }
    const Picture& image = images[static_cast<std::size_t>(s.image)];
    // A vertex colour of 0.5 over a texel value of 128 becomes about 0.25. Alpha is kept, as
    // add_primitive already took it from this picture.
    for (Vertex& v : s.mesh.vertices)
        v.color = glm::vec4(glm::vec3(v.color) * glm::vec3(texel_at(image, v.uv)) / 255.0f, v.color.a);
    // Besides saving the picture read, -1 makes the section eligible for simplifying in
    // make_far_copy, which passes over sections with a picture.
    s.image = -1;
}

// Call once on a part, after its last primitive has been added. The bounds are measured after
// order_for_drawing, so vertices that no triangle uses have been dropped and do not widen them. A
// part without vertices keeps its bounds at zero.
void finish(ModelPart& part, const std::vector<Picture>& images) {
    bool first = true;
    for (ModelSection& s : part.sections) {
        bake_flat_colours(s, images);
        order_for_drawing(s.mesh);
        for (const Vertex& v : s.mesh.vertices) {
            part.min = first ? v.position : glm::min(part.min, v.position);
            part.max = first ? v.position : glm::max(part.max, v.position);
            first = false;
        }
    }
}

} // namespace

// The pointer leads into this model and lives no longer than it does. If two parts share a name,
// the first in the scene's order is returned.
const ModelPart* Model::part(std::string_view part_name) const {
    if (part_name.empty()) return &whole;
    for (const ModelPart& p : parts) {
        if (p.name == part_name) return &p;
    }
    return nullptr;
}

// Only the first slash splits: "a/b/c" gives "a" and "b/c". "a/" gives an empty part, which
// Model::part takes as the whole model.
ModelRef split_model_ref(std::string_view mesh) {
    const auto slash = mesh.find('/');
    if (slash == std::string_view::npos) return {std::string(mesh), ""};
    return {std::string(mesh.substr(0, slash)), std::string(mesh.substr(slash + 1))};
}

bool Models::load_file(const std::string& path, Model& out, std::string& error) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // The upper limit is tested before the buffer is allocated, and it also keeps the later cast
    // of the size to unsigned exact.
    if (bytes > k_max_file_bytes || bytes < 20) {
        error = path + ": is " + std::to_string(bytes) + " bytes, not a model this game draws";
        return false;
    }
    std::vector<unsigned char> data(bytes);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(bytes))) {
        error = path + ": cannot be read";
        return false;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, data.data(), static_cast<unsigned>(bytes))) {
        error = path + ": not a glTF binary model (" + (err.empty() ? warn : err) + ")";
        return false;
    }
    // From here on `out` is filled step by step, so after a failure it may hold half a model and
    // should be thrown away, as get() does.
    out = Model{};
    out.name = std::filesystem::path(path).stem().string();
    std::vector<int> image_of_picture(g.images.size(), -1);
    // The pictures must be decoded before any node is walked, because add_primitive reads their
    // alpha for each vertex.
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        Picture image = to_rgba(g.images[i]);
        if (image.rgba.empty()) {
            error = path + ": picture " + std::to_string(i) + " is not 8-bit RGB(A)";
            return false;
        }
        image_of_picture[i] = static_cast<int>(out.images.size());
        out.images.push_back(std::move(image));
    }
    std::vector<int> image_of_texture;
    // A texture without a usable source still gets an entry, -1, so positions in this list keep
    // matching the file's texture numbers.
    for (const auto& t : g.textures)
        image_of_texture.push_back(t.source >= 0 && t.source < static_cast<int>(g.images.size())
                                       ? image_of_picture[static_cast<std::size_t>(t.source)]
                                       : -1);
    // A file that names no default scene uses its first; one with no scenes at all fails the check
    // below.
    const int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (scene >= static_cast<int>(g.scenes.size())) {
        error = path + ": has no scene";
        return false;
    }
    out.whole.name = "";
    for (int root : g.scenes[static_cast<std::size_t>(scene)].nodes) {
        if (root < 0 || root >= static_cast<int>(g.nodes.size())) {
            error = path + ": the scene names node " + std::to_string(root) + ", which is out of range";
            return false;
        }
        ModelPart part;
        part.name = g.nodes[static_cast<std::size_t>(root)].name;
        // The same node goes in twice: into `part` with identity, dropping its place in the file,
        // and into the whole model with its own matrix. A wheel standing at x = 2 is therefore
        // centred in its part but at x = 2 in the whole.
        if (!add_node(g, root, glm::mat4(1.0f), 0, image_of_texture, out.images, part, error) ||
            !add_node(g, root, node_matrix(g.nodes[static_cast<std::size_t>(root)]), 0, image_of_texture, out.images,
                      out.whole, error)) {
            error = path + ": " + error;
            return false;
        }
        finish(part, out.images);
        out.parts.push_back(std::move(part));
    }
    // The whole model is finished only after the last root. Baking sets a section's picture to -1,
    // so doing it earlier would make later primitives with that picture start another section.
    finish(out.whole, out.images);
    if (out.whole.sections.empty()) {
        error = path + ": holds no triangles";
        return false;
    }
    return true;
}

const Model* Models::get(const std::string& name) {
    auto& models = cache();
    // A found entry may hold null, from a load that failed before; returning it avoids reading the
    // file and logging the error again.
    if (auto it = models.find(name); it != models.end()) return it->second.get();
    std::unique_ptr<Model> model;
    const AssetFile file = asset_file(AssetKind::Model, name);
    if (!file) {
        Log::error("render: model \"" + name + "\" " + file.problem());
    } else {
        auto loaded = std::make_unique<Model>();
        std::string error;
        if (load_file(file.path.string(), *loaded, error)) model = std::move(loaded);
        else Log::error("render: " + error);
    }
    // Taken before the move, which leaves `model` null. The Model stays at the same address on the
    // heap, so the pointer remains valid as other models are added.
    const Model* result = model.get();
    models.emplace(name, std::move(model));
    return result;
}

std::vector<std::string> Models::available() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception. Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(asset_folder(AssetKind::Model), ec)) {
        if (entry.path().extension() == ".glb") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Destroys the models, so pointers obtained from get() must not be used afterwards. Failed loads
// are forgotten too and will be tried again.
void Models::clear() { cache().clear(); }

} // namespace engine
