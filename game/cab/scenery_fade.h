#pragma once

// Keeps the bus in sight from behind: scenery that stands between the watching camera and
// the bus (a tree's crown, a signal's arm, a shelter's roof: what the camera does not pull
// in before, since it is not solid there) fades out while it is in the way and back in
// once it is not.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/smooth_follow1.h"

namespace game {

/// Whether the segment from `a` to `b`, thickened by `radius`, passes through the box
/// `centre` ± `half` (axis-aligned).
bool segment_meets_box(const glm::vec3& a, const glm::vec3& b, float radius, const glm::vec3& centre,
                       const glm::vec3& half);

class SceneryFade : public engine::Component {
    BUSWAY_COMPONENT(SceneryFade)
public:
    // Scene-set: the cameras that watch the bus from outside.
    engine::Ref<engine::ChaseCamera> chaseCam;
    engine::Ref<SmoothFollow1> smooth;
    /// How see-through what is in the way becomes (0 opaque .. 1 gone).
    float fade_to = 0.75f;
    /// Share of the fade done per second, in and out.
    float fade_rate = 5.0f;
    /// How thick the line of sight is, metres: a crown just beside it still hides the bus's edge.
    float sight_radius = 0.6f;
    /// Metres above the bus's origin the line of sight ends (the middle of its body).
    float bus_height = 1.6f;

    /// What is faded now (tests read it).
    std::size_t faded_count() const { return m_faded.size(); }

    void on_late_frame() override;
    void on_disable() override;

private:
    /// The camera watching the bus from outside now, or nullptr (the cab view, the door camera).
    engine::Node* watcher(engine::Node*& bus) const;
    void restore_all();

    struct Faded {
        engine::Ref<engine::MeshRenderer> renderer;
        float own = 0;     ///< its transparency before the fade
        float now = 0;     ///< how far faded, 0..1
        bool in_way = false;
    };
    std::vector<Faded> m_faded;
    /// Frames since the line of sight was last looked along (every renderer's bounds are
    /// tested, so not every frame; the fading itself steps every frame).
    int m_since_look = 0;
};

} // namespace game
