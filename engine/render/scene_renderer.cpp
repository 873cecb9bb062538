#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/debug_lines.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/minimap.h"
#include "engine/render/model.h"
#include "engine/render/model_detail.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "engine/render/shaders.h"
#include "engine/render/surfaces.h"
#include "engine/render/textures.h"
#include "engine/render/time_of_day.h"

namespace engine {

namespace {

// A name the program lacks gives -1, which the glUniform calls ignore, so one setter can serve
// programs with different uniforms.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

void set_vec3(GLuint p, const char* name, const glm::vec3& v) { glUniform3fv(uniform(p, name), 1, glm::value_ptr(v)); }
void set_mat4(GLuint p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(uniform(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

// Points instance attributes `first`.. at the bound array buffer, one per instance, as a
// list of (components, offset) pairs over a stride.
void instance_attributes(GLuint first, std::initializer_list<std::pair<int, std::size_t>> parts, std::size_t stride) {
    GLuint location = first;
    for (auto [components, offset] : parts) {
        glEnableVertexAttribArray(location);
        // The pointer call records the array buffer bound at that moment, so this has to run again
        // after each upload() to a new buffer. The divisor of 1 below advances the attribute once
        // per instance instead of per vertex.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(location, 1);
        ++location;
    }
}

// The per-instance inputs of the lit and shadow shaders, from the bound array buffer.
void lit_instance_attributes() {
    using Instance = SceneRenderer::Instance;
    instance_attributes(3,
                        {{4, offsetof(Instance, model)},
                         {4, offsetof(Instance, model) + 16},
                         {4, offsetof(Instance, model) + 32},
                         {4, offsetof(Instance, model) + 48},
                         {4, offsetof(Instance, color)},
                         {4, offsetof(Instance, emissive)},
                         {3, offsetof(Instance, normal)},
                         {3, offsetof(Instance, normal) + 12},
                         {3, offsetof(Instance, normal) + 24},
                         {4, offsetof(Instance, surface)}},
                        sizeof(Instance));
}

// Texture units the lit shaders read.
constexpr int k_unit_shadow = 0;
constexpr int k_unit_picture = 1;
constexpr int k_unit_surfaces = 2;
constexpr int k_unit_pool = 3;
constexpr int k_unit_moving_shadow = 4;

// Mipmapped and repeating: pictures stay calm as they shrink into the distance. A pixel blends
// the four texels around it in the nearest level, near and far alike: one filter on both sides
// of the magnification edge is cheaper on a software rasteriser than nearest texels when
// shrunk and blended ones when grown, and it looks smoother (measured on the busiest scene).
void mipmapped_sampling(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenerateMipmap(target);
}

// The surface pictures are the same every run: made once per process, uploaded per context.
const std::vector<std::vector<std::uint8_t>>& surface_layers() {
    static const auto* layers = [] {
        auto* out = new std::vector<std::vector<std::uint8_t>>(); // never destroyed: a cache for the whole run
        for (int i = 0; i < Surfaces::layer_count(); ++i) out->push_back(Surfaces::layer(i));
        return out;
    }();
    return *layers;
}

// Three vec4s a particle at locations 3 to 5: position with size, axis with padding, and colour,
// in the order draw_particles fills them.
void particle_instance_attributes() { instance_attributes(3, {{4, 0}, {4, 16}, {4, 32}}, 3 * sizeof(glm::vec4)); }

glm::vec3 forward_of(const glm::mat4& view) { return -glm::vec3(glm::inverse(view)[2]); }

// The six planes of a view-projection's frustum, facing inwards.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
    // Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 are two planes, and y and z give
    // the other four. glm indexes by column first, so a row is gathered across the columns.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make the plane test give metres, which sphere_visible compares with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

bool sphere_visible(const std::array<glm::vec4, 6>& planes, const glm::vec4& sphere) {
    for (const auto& p : planes) {
        // Rejected when wholly behind one plane. A sphere near a frustum corner can pass while out
        // of sight, which costs a draw but loses nothing.
        if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    }
    return true;
}

// Each surface layer's mean colour and tint, what a surface shows from afar.
const std::vector<glm::vec4>& surface_means() {
    static const auto* means = [] {
        auto* out = new std::vector<glm::vec4>(); // never destroyed: a cache for the whole run
        for (const auto& layer : surface_layers()) {
            glm::dvec4 sum(0.0);
            for (std::size_t i = 0; i + 3 < layer.size(); i += 4)
                sum += glm::dvec4(layer[i], layer[i + 1], layer[i + 2], layer[i + 3]);
            out->push_back(glm::vec4(sum / (255.0 * static_cast<double>(layer.size() / 4))));
        }
        return out;
    }();
    return *means;
}

// Below this radius on the screen, in pixels, a part is left out. A primitive is drawn with
// the coarse cut of its mesh below 12 pixels, where its facets stay under a pixel; a model's
// part with its "_far" copy below 40, where its small trim no longer shows, and with a yet
// coarser one below 12.
constexpr float smallest_radius_px = 0.5f;
constexpr float model_far_below_px = 40.0f;
constexpr float model_distant_below_px = 12.0f;

bool has_coarse_cut(MeshKind kind) {
    return kind == MeshKind::Cylinder || kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cone;
}

// A set of box faces by what shows along each axis, x, y, z: 0 nothing, 1 the plus face,
// 2 the minus face, as the digits of a number in base three.
unsigned box_face_set(int set) {
    constexpr unsigned plus[3] = {box_faces::plus_x, box_faces::plus_y, box_faces::plus_z};
    constexpr unsigned minus[3] = {box_faces::minus_x, box_faces::minus_y, box_faces::minus_z};
    unsigned faces = 0;
    for (int axis = 0; axis < 3; ++axis, set /= 3) {
        if (set % 3 == 1) faces |= plus[axis];
        if (set % 3 == 2) faces |= minus[axis];
    }
    return faces;
}

// Which faces of a box `model` places the sight can see, as a box_face_set number; -1 when
// the box is mirrored (its faces then wind the other way, and it keeps all six). A face shows
// when the eye stands outside its plane, or for an orthographic sight when it faces against
// the sight's direction; in the box's own frame both are a comparison per axis.
int box_faces_seen(const glm::mat4& model, const glm::vec3& eye, const glm::vec3& forward, bool perspective) {
    const glm::mat3 m(model);
    if (glm::determinant(m) <= 0.0f) return -1;
    const glm::mat4 inverse = glm::affineInverse(model);
    // A face seen edge-on is kept: a sliver of it may still cover a pixel.
    constexpr float edge = 1e-3f;
    int set = 0;
    int digit = 1;
    if (perspective) {
        const glm::vec3 p = glm::vec3(inverse * glm::vec4(eye, 1.0f));
        for (int axis = 0; axis < 3; ++axis, digit *= 3) {
            if (p[axis] > 0.5f - edge) set += digit;
            else if (p[axis] < -0.5f + edge) set += 2 * digit;
        }
    } else {
        const glm::vec3 d = glm::vec3(inverse * glm::vec4(-forward, 0.0f));
        for (int axis = 0; axis < 3; ++axis, digit *= 3) {
            if (d[axis] > edge) set += digit;
            else if (d[axis] < -edge) set += 2 * digit;
        }
    }
    return set;
}

// No surface material, drawn in the vertices' colour alone; a model's picture read or not.
constexpr glm::vec4 k_no_surface{-1.0f, 5.0f, 1.0f, -1.0f};
constexpr glm::vec4 k_model_picture{-1.0f, 0.0f, 1.0f, -1.0f};

} // namespace

bool SceneRenderer::init(std::string& error) {
    struct Source {
        gl::Owned* out;
        const shaders::Program& program;
    };
    const Source sources[] = {{&m_lit, shaders::lit_program},           {&m_lit_shadowed, shaders::lit_shadowed_program},
                              {&m_lit_plain, shaders::lit_plain_program},
                              {&m_lit_shadowed_plain, shaders::lit_shadowed_plain_program},
                              {&m_lit_weather, shaders::lit_weather_program},
                              {&m_lit_shadowed_weather, shaders::lit_shadowed_weather_program},
                              {&m_lit_plain_weather, shaders::lit_plain_weather_program},
                              {&m_lit_shadowed_plain_weather, shaders::lit_shadowed_plain_weather_program},
                              {&m_lit_night, shaders::lit_night_program},
                              {&m_lit_night_plain, shaders::lit_night_plain_program},
                              {&m_shadow, shaders::shadow_program},     {&m_sky, shaders::sky_program},
                              {&m_particle, shaders::particle_program}, {&m_line, shaders::line_program}};
    for (const auto& s : sources) {
        const shaders::Program& p = s.program;
        GLuint id = gl::build_program(p.label, p.vertex, p.fragment, error, p.defines);
        if (!id) return false;
        *s.out = gl::own_program(id);
    }
    if (!m_pool.init(error)) return false;
    for (auto& b : m_instance_ring) b = gl::make_buffer();
    m_empty_vao = gl::make_vertex_array();
    // A white picture for what has none, and the surface materials' pictures in one array.
    m_white = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, m_white.id);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    mipmapped_sampling(GL_TEXTURE_2D);
    m_surfaces = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_surfaces.id);
    const auto& layers = surface_layers();
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, Surfaces::size, Surfaces::size, static_cast<GLsizei>(layers.size()), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (std::size_t i = 0; i < layers.size(); ++i)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), Surfaces::size, Surfaces::size, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, layers[i].data());
    mipmapped_sampling(GL_TEXTURE_2D_ARRAY);
    m_meshes.clear();
    for (int d = 0; d < mesh_detail_count; ++d) {
        for (int k = 0; k < mesh_kind_count; ++k) add_mesh(build_mesh(static_cast<MeshKind>(k), static_cast<MeshDetail>(d)), 0);
    }
    for (int set = 0; set < k_box_face_sets; ++set) {
        const unsigned faces = box_face_set(set);
        m_box_faces[static_cast<std::size_t>(set)] = faces ? add_mesh(build_box_faces(faces), 0) : -1;
    }
    for (int k = 0; k < mesh_kind_count; ++k) {
        if (!has_coarse_cut(static_cast<MeshKind>(k))) continue;
        m_meshes[static_cast<std::size_t>(k)].coarse = mesh_kind_count + k;
        m_meshes[static_cast<std::size_t>(mesh_kind_count + k)].fine_of = k;
    }
    // Particles: the quad's corners with centre, axis and colour per particle.
    m_particle_vao = gl::make_vertex_array();
    glBindVertexArray(m_particle_vao.id);
    const GpuMesh& quad = mesh(MeshKind::Quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertices.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    // Debug lines: position and colour, interleaved.
    m_line_vao = gl::make_vertex_array();
    m_line_buffer = gl::make_buffer();
    glBindVertexArray(m_line_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_line_buffer.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec3), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec3), reinterpret_cast<void*>(sizeof(glm::vec3)));
    glBindVertexArray(0);
    return true;
}

int SceneRenderer::add_mesh(const MeshData& data, GLuint texture) {
    GpuMesh& m = m_meshes.emplace_back();
    m.vao = gl::make_vertex_array();
    m.vertices = gl::make_buffer();
    m.indices = gl::make_buffer();
    m.count = static_cast<GLsizei>(data.indices.size());
    m.texture = texture;
    glBindVertexArray(m.vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const std::pair<GLuint, std::pair<int, std::size_t>> attributes[] = {
        {0, {3, offsetof(Vertex, position)}},
        {1, {3, offsetof(Vertex, normal)}},
        {2, {2, offsetof(Vertex, uv)}},
        {13, {4, offsetof(Vertex, color)}}};
    for (const auto& [location, layout] : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, layout.first, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(layout.second));
    }
    glBindVertexArray(0);
    m_opaque.resize(m_meshes.size());
    m_casters.resize(m_meshes.size());
    m_still_casters.resize(m_meshes.size());
    return static_cast<int>(m_meshes.size()) - 1;
}

const SceneRenderer::ModelMeshes& SceneRenderer::model_meshes(const std::string& name) {
    if (auto it = m_models.find(name); it != m_models.end()) return it->second;
    ModelMeshes& out = m_models[name];
    const ModelRef ref = split_model_ref(name);
    const AssetFile file = asset_file(AssetKind::Model, ref.model);
    std::error_code ec;
    if (!file || !std::filesystem::exists(file.path, ec)) return out;
    const Model* model = Models::get(ref.model);
    if (!model) return out;
    const ModelPart* part = model->part(ref.part);
    if (!part) {
        Log::error("render: model \"" + ref.model + "\" has no part \"" + ref.part + "\"");
        return out;
    }
    // A model's pictures go up the first time a section draws with one (palette models keep
    // their colours in their vertices and need none).
    auto& textures = m_model_textures[ref.model];
    textures.resize(model->images.size());
    auto texture_of = [&](const ModelSection& s) -> GLuint {
        if (s.image < 0 || s.image >= static_cast<int>(textures.size())) return 0;
        gl::Owned& t = textures[static_cast<std::size_t>(s.image)];
        if (!t.id) {
            const Picture& image = model->images[static_cast<std::size_t>(s.image)];
            t = gl::make_texture();
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.rgba.data());
            mipmapped_sampling(GL_TEXTURE_2D);
        }
        return t.id;
    };
    for (const ModelSection& s : part->sections) out.meshes.push_back(add_mesh(s.mesh, texture_of(s)));
    // A part's cuts from fine to coarse: its own; its "_far" copy (one made here when the
    // model brings none and simplifying saves enough) below 40 pixels; and a coarser one made
    // from that below 12, where its bigger error still stays under a pixel.
    std::vector<int> finer = out.meshes;
    auto add_cut = [&](const ModelPart& cut, float below_px) {
        if (cut.sections.size() != finer.size()) return false;
        for (std::size_t i = 0; i < cut.sections.size(); ++i) {
            const int coarse = add_mesh(cut.sections[i].mesh, texture_of(cut.sections[i]));
            m_meshes[static_cast<std::size_t>(coarse)].fine_of = finer[i];
            GpuMesh& fine = m_meshes[static_cast<std::size_t>(finer[i])];
            fine.coarse = coarse;
            fine.coarse_below_px = below_px;
            finer[i] = coarse;
        }
        return true;
    };
    const ModelPart* coarsest = part;
    const ModelPart* far = ref.part.empty() ? nullptr : model->part(ref.part + "_far");
    std::optional<ModelPart> made_far, made_distant;
    if (!far && !ref.part.ends_with("_far")) {
        made_far = make_far_copy(*part);
        if (made_far) far = &*made_far;
    }
    if (far && add_cut(*far, model_far_below_px)) coarsest = far;
    if (!ref.part.ends_with("_far")) {
        made_distant = make_far_copy(*coarsest, distant_copy_error);
        if (made_distant) add_cut(*made_distant, model_distant_below_px);
    }
    out.found = true;
    out.centre = (part->min + part->max) * 0.5f;
    out.half_size = (part->max - part->min) * 0.5f;
    return out;
}

void SceneRenderer::resolve(MeshRenderer& r) {
    MeshRenderer::DrawCache& c = r.draw_cache();
    c = {};
    c.valid = true;
    c.mesh = r.mesh;
    c.material = r.material;
    c.surface = k_no_surface;
    if (auto kind = mesh_kind_from_string(r.mesh)) {
        c.meshes = {static_cast<int>(*kind)};
        // Every primitive fits a unit box but the capsule, which is two tall.
        c.half_size = glm::vec3(0.5f, *kind == MeshKind::Capsule ? 1.0f : 0.5f, 0.5f);
    } else if (const ModelMeshes& m = model_meshes(r.mesh); m.found) {
        c.meshes = m.meshes;
        for (int k : m.meshes) {
            if (m_meshes[static_cast<std::size_t>(k)].texture) c.surface = k_model_picture;
        }
        c.centre = m.centre;
        c.half_size = m.half_size;
    } else {
        Log::error("render: " + r.node().path() + "#MeshRenderer: unknown mesh \"" + r.mesh +
                   "\" (box, plane, cylinder, sphere, capsule, cone, quad or a model of assets/models); not drawn");
        return;
    }
    if (r.material.empty()) return;
    auto s = Surfaces::find(r.material);
    if (!s) {
        Log::error("render: " + r.node().path() + "#MeshRenderer: unknown material \"" + r.material + "\" (" +
                   Surfaces::names() + "); drawn in its flat colour");
        return;
    }
    const bool facade = s->mapping == SurfaceMapping::Facade;
    c.contact_shadow = s->mapping == SurfaceMapping::ContactShadow;
    c.surface = glm::vec4(static_cast<float>(s->layer), static_cast<float>(s->mapping),
                          facade ? static_cast<float>(s->ground_layer) : s->metres, static_cast<float>(s->roof_layer));
}

void SceneRenderer::draw_debug_lines(const View& view) {
    if (!view.target.empty()) return; // the screen only, not the maps
    const auto& lines = DebugLines::collect();
    if (lines.empty()) return;
    m_line_data.clear();
    // Four vec3s a segment make two vertices, so 3 segments give 12 vec3s and 6 vertices to
    // glDrawArrays.
    for (const DebugSegment& l : lines) m_line_data.insert(m_line_data.end(), {l.from, l.color, l.to, l.color});
    glUseProgram(m_line.id);
    set_mat4(m_line.id, "u_view_proj", view.projection * view.view);
    glBindVertexArray(m_line_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_line_buffer.id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_line_data.size() * sizeof(glm::vec3)), m_line_data.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    ++m_stats.draw_calls;
    m_stats.debug_lines += static_cast<int>(lines.size());
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, which the attribute setup that follows reads.
// glBufferData gives the buffer new storage of the needed size, so uploads may differ in size.
void SceneRenderer::upload(const void* data, std::size_t bytes) {
    // Each upload goes to the next buffer of a ring, so the driver never has to wait for
    // the draws still reading the last one before it can take new data.
    GLuint buffer = m_instance_ring[m_ring_next++ % m_instance_ring.size()].id;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void SceneRenderer::gather() {
    for (auto& v : m_opaque) v.clear();
    for (auto& v : m_casters) v.clear();
    for (auto& v : m_still_casters) v.clear();
    m_still_casters_seen = 0;
    m_transparent.clear();
    // Contact shadows stand in for the shadow map: with the map on, they would darken twice.
    const bool contact_shadows = !Quality::shadows();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (r->transparency >= 1.0f) continue;
        MeshRenderer::DrawCache& cache = r->draw_cache();
        if (!cache.valid || cache.mesh != r->mesh || cache.material != r->material) resolve(*r);
        if (cache.meshes.empty()) continue;
        if (cache.contact_shadow && !contact_shadows) continue;
        place(*r);
        const bool still = stands_still(*r);
        const bool caster = r->cast_shadows && r->transparency < 0.5f;
        if (still && caster) {
            // Which parts are in the still map, in the order they come: one joining or
            // leaving changes it.
            const auto id = reinterpret_cast<std::uintptr_t>(r);
            m_still_casters_seen ^= id + 0x9e3779b97f4a7c15ull + (m_still_casters_seen << 6) + (m_still_casters_seen >> 2);
        }
        auto& casters = still ? m_still_casters : m_casters;
        Item item;
        Instance& in = item.instance;
        in.model = cache.world;
        for (int i = 0; i < 3; ++i) in.normal[i] = cache.normal[i];
        in.color = glm::vec4(glm::vec3(r->color), 1.0f - std::max(0.0f, r->transparency));
        in.emissive = glm::vec4(r->emissive, 0.0f);
        in.surface = cache.surface;
        item.sphere = cache.sphere;
        for (int k : cache.meshes) {
            if (r->transparency > 0.0f) m_transparent.push_back({k, item});
            else m_opaque[static_cast<std::size_t>(k)].push_back(item);
            if (caster) casters[static_cast<std::size_t>(k)].push_back(item);
        }
    }
}

SceneRenderer::Sun SceneRenderer::prepare_sun(const View& main_view) {
    Sun sun;
    Light* light = nullptr;
    for (Light* l : Light::all()) {
        light = l;
        break;
    }
    if (!light) return sun;
    glm::vec3 dir = -glm::normalize(m_lighting.to_sun);
    sun.to_light = -dir;
    sun.color = light->color * std::max(0.0f, light->intensity) * m_lighting.sun_tint;
    int size = Quality::shadow_map_size();
    sun.shadows = size > 0 && light->shadows && light->intensity > 0.0f && m_lighting.sun_shadows;
    if (!sun.shadows) return sun;

    // An ortho box around the part of the world in front of the main view.
    // The box's middle moves in steps of a sixteenth of its reach, and the box is that much
    // wider than the reach: the still scenery's map then serves until the view has gone a
    // step, not just a texel.
    const float reach = std::max(1.0f, light->shadow_distance);
    const float step = reach / 16.0f;
    const float r = reach + step;
    glm::vec3 centre = glm::round((main_view.position + forward_of(main_view.view) * (reach * 0.5f)) / step) * step;
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(centre - dir * (r * 2.0f), centre, up);
    glm::mat4 proj = glm::ortho(-r, r, -r, r, 0.1f, r * 4.0f);
    // Move in whole texels so the shadow edges do not crawl as the camera moves.
    glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * (static_cast<float>(size) * 0.5f);
    glm::vec2 snap = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(size));
    proj[3][0] += snap.x;
    proj[3][1] += snap.y;
    sun.view_proj = proj * view;
    sun.texels_per_metre = static_cast<float>(size) * 0.5f / r;
    return sun;
}

void SceneRenderer::shadow_pass(const Sun& sun) {
    int size = Quality::shadow_map_size();
    if (size != m_shadow_size) {
        for (ShadowMap* map : {&m_still_shadow, &m_moving_shadow}) {
            map->framebuffer = gl::make_framebuffer();
            map->texture = gl::make_texture();
            glBindTexture(GL_TEXTURE_2D, map->texture.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, map->framebuffer.id);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map->texture.id, 0);
            GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::error("render: the shadow map is incomplete on this GL driver");
        }
        m_shadow_size = size;
        m_still_shadow_key.valid = false;
    }
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // Only the sides facing the sun: half the fragments, and closed shapes lose nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(m_shadow.id);
    set_mat4(m_shadow.id, "u_light_view_proj", sun.view_proj);
    Sight sight;
    sight.view_proj = sun.view_proj;
    // The light looks along its direction; its "eye" for sorting is far behind the box.
    sight.eye = glm::vec3(glm::inverse(sun.view_proj) * glm::vec4(0, 0, -1, 1));
    sight.perspective = false;
    sight.forward = -sun.to_light;
    sight.pixels_per_metre = sun.texels_per_metre;
    const StillShadowKey key{sun.view_proj, m_still_casters_seen, true};
    const StillShadowKey& was = m_still_shadow_key;
    if (!was.valid || was.view_proj != key.view_proj || was.casters != key.casters) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_still_shadow.framebuffer.id);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (std::size_t k = 0; k < m_still_casters.size(); ++k)
            draw_visible(static_cast<int>(k), m_still_casters[k], sight);
        m_still_shadow_key = key;
        m_stats.still_shadow_drawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_moving_shadow.framebuffer.id);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (std::size_t k = 0; k < m_casters.size(); ++k) draw_visible(static_cast<int>(k), m_casters[k], sight);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    m_stats.shadow_pass = true;
}

void SceneRenderer::draw_batch(int mesh_index, const Instance* instances, std::size_t count) {
    const GpuMesh& m = m_meshes[static_cast<std::size_t>(mesh_index)];
    if (m_lit_bound) {
        // A mesh without a picture of its own reads none (the white one would change nothing).
        const GLuint program = m.texture ? m_lit_current : m_lit_plain_current;
        if (program != m_lit_bound) glUseProgram(program);
        m_lit_bound = program;
    }
    glBindVertexArray(m.vao.id);
    glActiveTexture(GL_TEXTURE0 + k_unit_picture);
    glBindTexture(GL_TEXTURE_2D, m.texture ? m.texture : m_white.id);
    upload(instances, count * sizeof(Instance));
    lit_instance_attributes();
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++m_stats.draw_calls;
    m_stats.instances += static_cast<int>(count);
    m_stats.triangles += static_cast<long long>(m.count / 3) * static_cast<long long>(count);
    if (m.fine_of >= 0) m_stats.coarse += static_cast<int>(count);
}

void SceneRenderer::draw_visible(int mesh_index, const std::vector<Item>& items, const Sight& sight) {
    if (items.empty()) return;
    const auto planes = frustum_planes(sight.view_proj);
    for (auto& order : m_order) order.clear();
    // The mesh and its ever coarser cuts, each taking over below its finer one's threshold.
    std::array<int, k_detail_steps> chain{};
    int steps = 0;
    for (int k = mesh_index; k >= 0 && steps < k_detail_steps; k = m_meshes[static_cast<std::size_t>(k)].coarse)
        chain[static_cast<std::size_t>(steps++)] = k;
    for (const Item& item : items) {
        if (!sphere_visible(planes, item.sphere)) continue;
        const float distance = glm::distance(glm::vec3(item.sphere), sight.eye);
        const float radius_px =
            item.sphere.w * sight.pixels_per_metre / (sight.perspective ? std::max(distance, 1e-3f) : 1.0f);
        if (radius_px < smallest_radius_px) {
            ++m_stats.left_out;
            continue;
        }
        int step = 0;
        while (step + 1 < steps && radius_px < m_meshes[static_cast<std::size_t>(chain[static_cast<std::size_t>(step)])].coarse_below_px)
            ++step;
        m_order[static_cast<std::size_t>(step)].emplace_back(distance - item.sphere.w, &item);
    }
    if (mesh_index == static_cast<int>(MeshKind::Box)) {
        draw_box_faces(m_order[0], sight);
        return;
    }
    for (int step = 0; step < steps; ++step) {
        auto& order = m_order[static_cast<std::size_t>(step)];
        if (order.empty()) continue;
        // Near first: the depth test then spares the driver shading what is hidden behind.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_staging.clear();
        for (const auto& [distance, item] : order) m_staging.push_back(item->instance);
        draw_batch(chain[static_cast<std::size_t>(step)], m_staging.data(), m_staging.size());
    }
}

void SceneRenderer::draw_box_faces(std::vector<std::pair<float, const Item*>>& order, const Sight& sight) {
    if (order.empty()) return;
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& staging : m_box_staging) staging.clear();
    m_staging.clear(); // mirrored boxes, drawn whole
    // Each set of faces goes out as one batch, the sets in the order of their nearest box.
    std::array<float, k_box_face_sets> nearest{};
    for (const auto& [distance, item] : order) {
        const int set = box_faces_seen(item->instance.model, sight.eye, sight.forward, sight.perspective);
        if (set < 0) {
            m_staging.push_back(item->instance);
            continue;
        }
        auto& staging = m_box_staging[static_cast<std::size_t>(set)];
        if (staging.empty()) nearest[static_cast<std::size_t>(set)] = distance;
        staging.push_back(item->instance);
    }
    std::array<int, k_box_face_sets> sets{};
    for (int i = 0; i < k_box_face_sets; ++i) sets[static_cast<std::size_t>(i)] = i;
    std::sort(sets.begin(), sets.end(), [&](int a, int b) {
        return nearest[static_cast<std::size_t>(a)] < nearest[static_cast<std::size_t>(b)];
    });
    for (int set : sets) {
        const auto& staging = m_box_staging[static_cast<std::size_t>(set)];
        const int mesh = m_box_faces[static_cast<std::size_t>(set)];
        // The eye inside a box sees none of its faces from outside, as with all six drawn.
        if (staging.empty() || mesh < 0) continue;
        draw_batch(mesh, staging.data(), staging.size());
    }
    if (!m_staging.empty()) draw_batch(static_cast<int>(MeshKind::Box), m_staging.data(), m_staging.size());
}

void SceneRenderer::draw(const Environment& scene_env, int screen_width, int screen_height, Textures& textures,
                         GLuint screen) {
    m_stats = {};
    // The time of day and the weather turn the scene's daylight into this frame's.
    glm::vec3 sun_direction(0.0f, -1.0f, 0.0f);
    for (Light* l : Light::all()) {
        sun_direction = l->direction();
        break;
    }
    m_lighting = current_lighting(scene_env, sun_direction);
    const Environment& env = m_lighting.environment;
    gather();
    std::vector<View> views;
    for (Minimap* m : Minimap::all()) views.push_back(m->make_view());
    for (Camera* c : Camera::all()) {
        if (c->active) views.push_back(c->make_view(screen_width, screen_height));
    }
    // Render textures first (the screen may show them), then each group by depth.
    std::stable_sort(views.begin(), views.end(), [](const View& a, const View& b) {
        if (a.target.empty() != b.target.empty()) return !a.target.empty();
        return a.depth < b.depth;
    });
    const View* main_view = nullptr;
    for (const View& v : views) {
        if (v.target.empty()) {
            main_view = &v;
            break;
        }
    }
    if (!main_view) {
        if (!m_warned_no_camera) Log::warn("render: no active camera draws to the screen");
        m_warned_no_camera = true;
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        glViewport(0, 0, screen_width, screen_height);
        glClearColor(env.horizon.r, env.horizon.g, env.horizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    m_warned_no_camera = m_warned_no_camera && !main_view;
    Sun sun = prepare_sun(main_view ? *main_view : (views.empty() ? View{} : views.front()));
    if (sun.shadows && !views.empty()) shadow_pass(sun);
    m_pool_drawn = m_lighting.ground_lights && main_view && m_pool.draw(*main_view);
    m_stats.ground_lights = m_pool_drawn ? m_pool.lights() : 0;

    for (const View& v : views) {
        if (v.target.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, screen);
            draw_view(v, env, sun, screen_width, screen_height);
        } else {
            if (keeps_picture(v, textures)) continue;
            Textures::Target& t = textures.target(v.target, v.target_width, v.target_height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.id);
            draw_view(v, env, sun, t.width, t.height);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    m_stats.views = static_cast<int>(views.size());
}

void SceneRenderer::draw_view(const View& view, const Environment& env, const Sun& sun, int fb_width, int fb_height) {
    int x = static_cast<int>(std::lround(view.viewport.x * fb_width));
    int y = static_cast<int>(std::lround(view.viewport.y * fb_height));
    int w = std::max(1, static_cast<int>(std::lround(view.viewport.z * fb_width)));
    int h = std::max(1, static_cast<int>(std::lround(view.viewport.w * fb_height)));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    switch (view.clear) {
    case ClearMode::Sky: glClear(GL_DEPTH_BUFFER_BIT); break; // the sky fills what the scene leaves
    case ClearMode::Color:
        glClearColor(view.clear_color.r, view.clear_color.g, view.clear_color.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (m_pool_drawn) {
        m_lit_current = m_lit_night.id;
        m_lit_plain_current = m_lit_night_plain.id;
    } else if (m_lighting.lamps > 0.0f || m_lighting.wetness > 0.0f) {
        m_lit_current = sun.shadows ? m_lit_shadowed_weather.id : m_lit_weather.id;
        m_lit_plain_current = sun.shadows ? m_lit_shadowed_plain_weather.id : m_lit_plain_weather.id;
    } else {
        m_lit_current = sun.shadows ? m_lit_shadowed.id : m_lit.id;
        m_lit_plain_current = sun.shadows ? m_lit_shadowed_plain.id : m_lit_plain.id;
    }
    for (GLuint p : {m_lit_plain_current, m_lit_current}) {
        glUseProgram(p);
        set_lit_uniforms(p, view, env, sun);
    }
    m_lit_bound = m_lit_current;
    Sight sight;
    sight.view_proj = view.projection * view.view;
    sight.eye = view.position;
    // A projection's [1][1] is 1 / tan(half the field of view), or 1 / half the height seen.
    sight.perspective = view.projection[3][3] == 0.0f;
    sight.forward = forward_of(view.view);
    sight.pixels_per_metre = view.projection[1][1] * 0.5f * static_cast<float>(h);
    // Models first (vehicles and trees mostly stand nearest), then the primitives with the
    // ground plane late: what is drawn later is mostly hidden and the depth test skips it.
    const std::size_t primitives = 2 * mesh_kind_count;
    for (std::size_t k = primitives; k < m_opaque.size(); ++k) draw_visible(static_cast<int>(k), m_opaque[k], sight);
    for (std::size_t k = 0; k < primitives; ++k) draw_visible(static_cast<int>(k), m_opaque[k], sight);
    if (view.clear == ClearMode::Sky) draw_sky(view, env, sun);
    draw_particles(view, env);
    if (!m_transparent.empty()) {
        glUseProgram(m_lit_current);
        m_lit_bound = m_lit_current;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        auto distance = [&](const Transparent& t) { return glm::distance(glm::vec3(t.item.sphere), view.position); };
        std::stable_sort(m_transparent.begin(), m_transparent.end(),
                         [&](const Transparent& a, const Transparent& b) { return distance(a) > distance(b); });
        // Neighbours in the sorted order that share a mesh still go out together.
        std::size_t i = 0;
        while (i < m_transparent.size()) {
            std::size_t j = i;
            m_staging.clear();
            while (j < m_transparent.size() && m_transparent[j].mesh == m_transparent[i].mesh)
                m_staging.push_back(m_transparent[j++].item.instance);
            draw_batch(m_transparent[i].mesh, m_staging.data(), m_staging.size());
            i = j;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    m_lit_bound = 0;
    draw_debug_lines(view);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::set_lit_uniforms(GLuint p, const View& view, const Environment& env, const Sun& sun) {
    set_mat4(p, "u_view_proj", view.projection * view.view);
    set_mat4(p, "u_light_view_proj", sun.view_proj);
    set_vec3(p, "u_to_light", sun.to_light);
    set_vec3(p, "u_light_color", sun.color);
    set_vec3(p, "u_sky", m_lighting.ambient_sky);
    set_vec3(p, "u_ground", m_lighting.ambient_ground);
    glUniform1f(uniform(p, "u_ambient"), env.ambient);
    glUniform1f(uniform(p, "u_time"), static_cast<float>(std::fmod(Time::real_time(), 3600.0)));
    glUniform1f(uniform(p, "u_lamps"), m_lighting.lamps);
    glUniform1f(uniform(p, "u_wet"), m_lighting.wetness);
    if (m_pool_drawn) {
        glActiveTexture(GL_TEXTURE0 + k_unit_pool);
        glBindTexture(GL_TEXTURE_2D, m_pool.texture());
        glUniform1i(uniform(p, "u_pool"), k_unit_pool);
        set_vec3(p, "u_pool_rect", m_pool.rect());
    }
    set_vec3(p, "u_camera", view.position);
    set_vec3(p, "u_fog_color", env.fog_color);
    glUniform2f(uniform(p, "u_fog_range"), env.fog_start, env.fog_end);
    glUniform1i(uniform(p, "u_fog"), env.fog && view.fog ? 1 : 0);
    glUniform1f(uniform(p, "u_shadow_texel"), m_shadow_size > 0 ? 1.0f / static_cast<float>(m_shadow_size) : 0.0f);
    glActiveTexture(GL_TEXTURE0 + k_unit_shadow);
    glBindTexture(GL_TEXTURE_2D, sun.shadows ? m_still_shadow.texture.id : 0);
    glUniform1i(uniform(p, "u_shadow_map"), k_unit_shadow);
    glActiveTexture(GL_TEXTURE0 + k_unit_moving_shadow);
    glBindTexture(GL_TEXTURE_2D, sun.shadows ? m_moving_shadow.texture.id : 0);
    glUniform1i(uniform(p, "u_moving_shadow_map"), k_unit_moving_shadow);
    glUniform1i(uniform(p, "u_texture"), k_unit_picture);
    glActiveTexture(GL_TEXTURE0 + k_unit_surfaces);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_surfaces.id);
    glUniform1i(uniform(p, "u_surfaces"), k_unit_surfaces);
    const auto& means = surface_means();
    glUniform4fv(uniform(p, "u_layer_mean"), static_cast<GLsizei>(means.size()), glm::value_ptr(means.front()));
}

void SceneRenderer::draw_sky(const View& view, const Environment& env, const Sun& sun) {
    // Drawn at the far plane after the opaque parts, so only uncovered pixels pay for it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_sky.id);
    GLuint p = m_sky.id;
    // The sky turns with the camera but does not move with it.
    glm::mat4 rotation_only = view.view;
    rotation_only[3] = glm::vec4(0, 0, 0, 1);
    set_mat4(p, "u_inverse_view_proj", glm::inverse(view.projection * rotation_only));
    set_vec3(p, "u_sky", env.sky);
    set_vec3(p, "u_horizon", env.horizon);
    set_vec3(p, "u_to_light", sun.to_light);
    set_vec3(p, "u_light_color", sun.color);
    glActiveTexture(GL_TEXTURE0 + k_unit_surfaces);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_surfaces.id);
    glUniform1i(uniform(p, "u_surfaces"), k_unit_surfaces);
    glUniform1f(uniform(p, "u_clouds_layer"), static_cast<float>(Surfaces::clouds_layer()));
    glBindVertexArray(m_empty_vao.id);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.draw_calls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(m_lit_current);
    m_lit_bound = m_lit_current;
}

void SceneRenderer::draw_particles(const View& view, const Environment& env) {
    const auto& emitters = ParticleEmitter::all();
    if (emitters.empty()) return;
    glm::mat4 camera_world = glm::inverse(view.view);
    GLuint p = m_particle.id;
    glUseProgram(p);
    set_mat4(p, "u_view_proj", view.projection * view.view);
    set_vec3(p, "u_camera", view.position);
    set_vec3(p, "u_camera_up", glm::vec3(camera_world[1]));
    set_vec3(p, "u_fog_color", env.fog_color);
    glUniform2f(uniform(p, "u_fog_range"), env.fog_start, env.fog_end);
    glUniform1i(uniform(p, "u_fog"), env.fog && view.fog ? 1 : 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_particle_vao.id);
    for (ParticleEmitter* e : emitters) {
        const auto& list = e->particles();
        if (list.empty()) continue;
        m_particle_data.clear();
        for (const Particle& part : list) {
            // The axis below is velocity * 0.0125, so 12 m/s gives 0.15 m. Glowing puffs and
            // almost still drops get a zero axis.
            float speed = glm::length(part.velocity);
            // Rain streaks as long as the distance a drop falls in a fortieth of a second.
            glm::vec3 axis = e->additive() || speed < 1e-4f ? glm::vec3(0.0f) : part.velocity * 0.0125f;
            m_particle_data.emplace_back(part.position, e->size_of(part));
            m_particle_data.emplace_back(axis, 0.0f);
            m_particle_data.push_back(e->color_of(part));
        }
        glUniform1i(uniform(p, "u_soft"), e->additive() ? 1 : 0);
        // Additive blending sums light, so the order of the puffs does not matter.
        if (e->additive()) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        upload(m_particle_data.data(), m_particle_data.size() * sizeof(glm::vec4));
        particle_instance_attributes();
        glDrawElementsInstanced(GL_TRIANGLES, mesh(MeshKind::Quad).count, GL_UNSIGNED_INT,
                                nullptr, static_cast<GLsizei>(list.size()));
        ++m_stats.draw_calls;
        m_stats.particles += static_cast<int>(list.size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Culling goes back on for the transparent pass, which does not set it itself.
    glEnable(GL_CULL_FACE);
}

} // namespace engine
