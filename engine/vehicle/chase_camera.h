#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

/// Where a chase camera sits.
enum class CameraMode { behind, cab, high };

/// Moves its node (the camera's) after the vehicle each frame: behind it, in its cab, or
/// high above it looking down. It remembers the mode before the current one, so a view
/// shown for a moment (the door camera, a map) can hand back to what the player had.
class ChaseCamera : public Component {
    BUSWAY_COMPONENT(ChaseCamera)
public:
    Ref<Node> target;
    CameraMode mode = CameraMode::behind;
    /// Behind: how far back and how high, and the height above the target it looks at.
    float distance = 14.0f;
    float height = 5.0f;
    float look_height = 1.5f;
    /// Cab: the driver's eye in the target's space (forward is -Z).
    glm::vec3 cab_offset{-0.6f, 2.4f, -4.6f};
    /// High: straight up from the target.
    float high_height = 30.0f;
    /// How quickly the behind view catches up, per second; 0 keeps it rigidly in place.
    float follow_rate = 6.0f;

    /// Switches mode; the one left becomes the last mode.
    void set_mode(CameraMode next);
    CameraMode last_mode() const { return m_last; }
    /// Goes back to the last mode (and the current one becomes the last).
    void back_to_last_mode() { set_mode(m_last); }
    /// Behind, cab, high, behind...
    void next_mode();

    // Operations for buttons and delayed calls.
    void SetMode(int next) { set_mode(static_cast<CameraMode>(next)); }
    void NextMode() { next_mode(); }
    void BackToLastMode() { back_to_last_mode(); }

    void on_enable() override { m_snap = true; }
    void on_late_frame() override;

private:
    CameraMode m_seen = CameraMode::behind; ///< the mode as last placed, to see direct writes
    CameraMode m_last = CameraMode::behind;
    bool m_snap = true;
};

} // namespace engine
