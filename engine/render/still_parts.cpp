// What stands still from frame to frame: the scenery's parts, placed once and never moved,
// and the maps whose view has barely moved since they were last drawn. What stands still
// need not be worked out, nor drawn, again.

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/textures.h"

namespace engine {

namespace {

// Frames a part must stand as it is before it counts as still: what has just been made may
// be about to move (a car that has just come in).
constexpr int k_settle_frames = 10;

// A map keeps its picture for at most this many frames, and only while what it shows would
// have slid by less than this many texels.
constexpr int k_keep_frames = 6;
constexpr float k_keep_texels = 2.0f;

} // namespace

void SceneRenderer::place(MeshRenderer& r) {
    MeshRenderer::DrawCache& c = r.draw_cache();
    const glm::mat4 world = r.node().world_matrix();
    const glm::vec3 color(r.color);
    if (c.placed && world == c.world && color == c.color_seen && r.emissive == c.emissive_seen) {
        c.still_frames = std::min(c.still_frames + 1, k_settle_frames);
        return;
    }
    const bool moved = !c.placed || world != c.world;
    if (c.placed) c.changes = true;
    c.placed = true;
    c.still_frames = 0;
    c.color_seen = color;
    c.emissive_seen = r.emissive;
    if (!moved) return;
    c.world = world;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    for (int i = 0; i < 3; ++i) c.normal[i] = normal[i];
    const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2])));
    c.sphere = glm::vec4(glm::vec3(world * glm::vec4(c.centre, 1.0f)), glm::length(c.half_size * scale));
}

bool SceneRenderer::stands_still(const MeshRenderer& r) {
    const MeshRenderer::DrawCache& c = const_cast<MeshRenderer&>(r).draw_cache();
    return !c.changes && c.still_frames >= k_settle_frames && r.transparency <= 0.0f && !c.contact_shadow;
}

bool SceneRenderer::keeps_picture(const View& view, const Textures& textures) {
    if (!view.may_keep) return false;
    const Textures::Target* target = textures.find_target(view.target);
    const glm::mat4 view_proj = view.projection * view.view;
    auto [it, made] = m_kept.try_emplace(view.target);
    KeptView& kept = it->second;
    if (!made && target && target->width == view.target_width && target->height == view.target_height &&
        kept.age + 1 < k_keep_frames) {
        // How far the picture would slide, in texels, at its middle and at a corner: what
        // moving and turning the view do to what it shows.
        float slide = 0.0f;
        const glm::mat4 back = glm::inverse(kept.view_proj);
        for (const glm::vec2 at : {glm::vec2(0.0f), glm::vec2(1.0f)}) {
            const glm::vec4 world = back * glm::vec4(at, 0.0f, 1.0f);
            const glm::vec4 now = view_proj * (world / world.w);
            slide = std::max(slide, glm::length((glm::vec2(now) / now.w - at) * 0.5f *
                                                glm::vec2(view.target_width, view.target_height)));
        }
        if (slide < k_keep_texels) {
            ++kept.age;
            ++m_stats.kept_views;
            return true;
        }
    }
    kept.view_proj = view_proj;
    kept.age = 0;
    return false;
}

} // namespace engine
