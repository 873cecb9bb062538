#pragma once

// The gameplay camera rig: it follows a vehicle from one of a few places (behind it, the
// driver's seat, high above) and moves the node that carries the Camera. Behind and high
// views swing round with the way the vehicle is going, looking a little ahead of it so the
// road in front stays in view through a turn; they never stand inside a wall or behind
// one (the camera comes in along the line to the vehicle until nothing solid is between).
// The cab view sits fixed in the cab. A knock shakes the camera a little.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

enum class ChaseMode { Behind = 0, Cab = 1, High = 2 };

class ChaseCamera : public Component {
    BUSWAY_COMPONENT(ChaseCamera)
public:
    static constexpr int mode_count = 3;

    /// The vehicle followed.
    Ref<Node> target;
    /// The node moved (the one with the Camera); empty: this node.
    Ref<Node> camera_node;
    /// The current mode (ChaseMode as a number); writing it directly changes the view
    /// without touching last_mode.
    int mode = 0;

    // Where each mode puts the camera, in the target's space (forward is -z).
    float behind_distance = 14.0f;
    float behind_height = 5.0f;
    glm::vec3 cab_offset{0.0f, 2.4f, -4.4f};
    /// A node on the vehicle whose world pose the cab view takes (the driver's eye, which
    /// may look a little down); empty: cab_offset, looking straight ahead.
    Ref<Node> cab_view;
    float high_distance = 12.0f;
    float high_height = 28.0f;
    /// The height above the target's origin the camera looks at from behind and above.
    float look_height = 1.5f;
    /// How fast the trailing views follow the vehicle's rise and fall, per second.
    float follow_rate = 4.0f;
    /// How fast the trailing views swing round to the way the vehicle is going, per second.
    float turn_rate = 6.0f;
    /// Metres ahead of the vehicle the trailing views look at.
    float look_ahead = 5.0f;
    /// How far short of a wall the camera stops when it comes in.
    float wall_margin = 0.4f;

    /// The mode before the last change, or the mode it had when last hidden.
    int last_mode() const { return m_last_mode; }
    ChaseMode current() const;

    void SetMode(int m);
    /// Steps to the next mode, round the list (the camera button).
    void NextMode();
    /// Goes back to the last mode (after a cut to another camera).
    void ReturnToLastMode();
    /// Puts the camera where the current mode wants it at once.
    void Snap();
    /// Shakes the camera: `strength` is the sway in metres at its start; it dies away in
    /// about half a second.
    void Shake(float strength);

    void on_enable() override;
    void on_disable() override;
    void on_late_frame() override;

private:
    /// The camera's wanted place and look point for the current mode; false without a target.
    bool wanted(glm::vec3& position, glm::vec3& look_at) const;
    void place(float dt, bool snap);
    /// Swings the trailing views' heading toward the way the target is going.
    void follow_heading(float dt, bool snap);

    int m_last_mode = 0;
    bool m_snap = true;
    /// The trailing views' heading on the ground (unit, x and z) and the height they follow.
    glm::vec2 m_heading{0.0f, -1.0f};
    float m_height = 0;
    glm::vec3 m_last_target{0.0f};
    float m_shake = 0;
    float m_shake_clock = 0;
};

} // namespace engine
