#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/live_list.h"

namespace engine {

/// The sun: a directional light shining down its node's -Z. The scene uses the first
/// active one; an animator dims or brightens it through `intensity`.
class Light : public Component, public LiveList<Light> {
    BUSWAY_COMPONENT(Light)
public:
    float intensity = 1.0f;
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    bool shadows = true;            ///< casts the shadow map at quality levels that have one
    float shadow_distance = 60.0f;  ///< metres around the view that the shadow map covers

    /// The direction the light travels (from the sun towards the ground).
    glm::vec3 direction() const { return node().forward(); }

    void SetIntensity(float value) { intensity = value; }

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~Light() override { leave(this); }
};

} // namespace engine
