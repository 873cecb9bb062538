/*
 * Moves a camera node after its target once per late frame. The current mode yields a wanted
 * position and a look point; the placing step then either jumps there or closes part of the gap,
 * by an exponential share of the frame time. Changing to or from the cab, and enabling the
 * component, request a jump that the next late frame carries out.
 */
#include "engine/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
// The second modulo handles negatives, for which C++ gives a negative remainder: -1 becomes -1 + 3
// = 2, and 3 becomes 0.
int wrap_mode(int m) { return ((m % ChaseCamera::mode_count) + ChaseCamera::mode_count) % ChaseCamera::mode_count; }

/// The share of a gap closed in `dt` at `rate` per second, the same whatever the frame rate.
float closing(float rate, float dt) { return 1.0f - std::exp(-std::max(rate, 0.0f) * dt); }
} // namespace

ChaseMode ChaseCamera::current() const { return static_cast<ChaseMode>(wrap_mode(mode)); }

void ChaseCamera::SetMode(int m) {
    m = wrap_mode(m);
    if (m == wrap_mode(mode)) return;
    // Saved before `mode` is overwritten; the cab test below also needs the old mode.
    m_last_mode = wrap_mode(mode);
    // Into or out of the cab there is nothing to glide through.
    if (m == static_cast<int>(ChaseMode::Cab) || current() == ChaseMode::Cab) m_snap = true;
    mode = m;
}

void ChaseCamera::NextMode() { SetMode(wrap_mode(mode) + 1); }

// The change records the mode being left, so calling this again switches back.
void ChaseCamera::ReturnToLastMode() { SetMode(m_last_mode); }

void ChaseCamera::Snap() { place(0, true); }

void ChaseCamera::on_enable() { m_snap = true; }

// Lets ReturnToLastMode restore the view shown at this moment, even if `mode` is written directly
// afterwards.
void ChaseCamera::on_disable() { m_last_mode = wrap_mode(mode); }

void ChaseCamera::on_late_frame() {
    place(Time::delta(), m_snap);
    m_snap = false;
}

bool ChaseCamera::wanted(glm::vec3& position, glm::vec3& look_at) const {
    const Node* t = target.get();
    if (!t) return false;
    glm::vec3 origin = t->world_position();
    // Trailing views follow the heading on the ground, not the body's pitch and roll.
    glm::vec3 ahead = t->forward();
    ahead.y = 0;
    // A target pointing straight up or down has no ground heading to normalize, so -z stands in.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, -1);
    switch (current()) {
    case ChaseMode::Behind:
        // With the defaults, a target at the origin facing -z puts the camera at (0, 5, 14),
        // looking at (0, 1.5, 0).
        position = origin - ahead * behind_distance + glm::vec3(0, behind_height, 0);
        look_at = origin + glm::vec3(0, look_height, 0);
        break;
    case ChaseMode::Cab:
        if (const Node* eye = cab_view.get()) {
            position = eye->world_position();
            look_at = position + eye->forward();
        } else {
            position = t->world_rotation() * cab_offset + origin;
            look_at = position + t->forward();
        }
        break;
    case ChaseMode::High:
        position = origin - ahead * high_distance + glm::vec3(0, high_height, 0);
        look_at = origin + glm::vec3(0, look_height, 0);
        break;
    }
    return true;
}

void ChaseCamera::place(float dt, bool snap) {
    Node* cam = camera_node.get() ? camera_node.get() : &node();
    glm::vec3 want, look;
    if (!wanted(want, look)) return;
    bool fixed = snap || current() == ChaseMode::Cab;
    // At rate 4 and a frame of 0.1 s the share is 1 - exp(-0.4), about 0.33 of the gap.
    glm::vec3 at = fixed ? want : glm::mix(cam->world_position(), want, closing(follow_rate, dt));
    // Aimed from the smoothed position rather than the wanted one, so the target stays in view
    // while the camera lags.
    glm::vec3 dir = look - at;
    if (glm::length(dir) < 1e-4f) return;
    // In the cab the horizon tilts with the vehicle; the other views stay level.
    glm::vec3 up = current() == ChaseMode::Cab && target.get() ? target->up() : glm::vec3(0, 1, 0);
    glm::quat facing = glm::quatLookAt(glm::normalize(dir), up);
    glm::quat turned = fixed ? facing : glm::slerp(cam->world_rotation(), facing, closing(turn_rate, dt));
    cam->set_world_position(at);
    cam->set_world_rotation(turned);
}

BUSWAY_REGISTER(ChaseCamera) {
    type.field("target", &ChaseCamera::target)
        .field("camera_node", &ChaseCamera::camera_node)
        .field("mode", &ChaseCamera::mode)
        .field("behind_distance", &ChaseCamera::behind_distance)
        .field("behind_height", &ChaseCamera::behind_height)
        .field("cab_offset", &ChaseCamera::cab_offset)
        .field("cab_view", &ChaseCamera::cab_view)
        .field("high_distance", &ChaseCamera::high_distance)
        .field("high_height", &ChaseCamera::high_height)
        .field("look_height", &ChaseCamera::look_height)
        .field("follow_rate", &ChaseCamera::follow_rate)
        .field("turn_rate", &ChaseCamera::turn_rate)
        .op("SetMode", &ChaseCamera::SetMode)
        .op("NextMode", &ChaseCamera::NextMode)
        .op("ReturnToLastMode", &ChaseCamera::ReturnToLastMode)
        .op("Snap", &ChaseCamera::Snap);
}

} // namespace engine
