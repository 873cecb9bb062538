#include "engine/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"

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

void ChaseCamera::Shake(float strength) {
    if (std::isfinite(strength)) m_shake = std::max(m_shake, std::clamp(strength, 0.0f, 1.0f));
}

void ChaseCamera::on_enable() { m_snap = true; }

// Lets ReturnToLastMode restore the view shown at this moment, even if `mode` is written directly
// afterwards.
void ChaseCamera::on_disable() { m_last_mode = wrap_mode(mode); }

void ChaseCamera::on_late_frame() {
    place(Time::delta(), m_snap);
    m_snap = false;
}

void ChaseCamera::follow_heading(float dt, bool snap) {
    const Node* t = target.get();
    if (!t) return;
    glm::vec3 origin = t->world_position();
    glm::vec2 ahead{t->forward().x, t->forward().z};
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec2(0, -1);
    // The way it is going: its nose's way, turned toward its path over the ground when it
    // rolls forward at some pace (a sliding bus is watched along its slide).
    glm::vec2 way = ahead;
    if (!snap && dt > 0) {
        glm::vec2 moved{origin.x - m_last_target.x, origin.z - m_last_target.z};
        float speed = glm::length(moved) / dt;
        if (speed > 3.0f && glm::dot(moved, ahead) > 0) way = glm::normalize(glm::mix(ahead, moved / glm::length(moved), 0.5f));
    }
    m_last_target = origin;
    if (snap) {
        m_heading = way;
        m_height = origin.y;
        return;
    }
    // Along the shorter arc, the same share of the gap whatever the frame rate.
    float from = std::atan2(m_heading.y, m_heading.x), to = std::atan2(way.y, way.x);
    float gap = std::remainder(to - from, 2.0f * glm::pi<float>());
    float turned = from + gap * closing(turn_rate, dt);
    m_heading = {std::cos(turned), std::sin(turned)};
    m_height += (origin.y - m_height) * closing(follow_rate, dt);
}

bool ChaseCamera::wanted(glm::vec3& position, glm::vec3& look_at) const {
    const Node* t = target.get();
    if (!t) return false;
    glm::vec3 origin = t->world_position();
    // Trailing views follow the heading on the ground, not the body's pitch and roll, and
    // its rise and fall a little behind, so a bump does not jolt the picture.
    glm::vec3 ahead{m_heading.x, 0, m_heading.y};
    glm::vec3 steady{origin.x, m_height, origin.z};
    auto trailing = [&](float distance, float height) {
        position = steady - ahead * distance + glm::vec3(0, height, 0);
        look_at = steady + ahead * look_ahead + glm::vec3(0, look_height, 0);
    };
    switch (current()) {
    case ChaseMode::Behind:
        trailing(behind_distance, behind_height);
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
        trailing(high_distance, high_height);
        break;
    }
    return true;
}

void ChaseCamera::place(float dt, bool snap) {
    Node* cam = camera_node.get() ? camera_node.get() : &node();
    follow_heading(dt, snap);
    glm::vec3 want, look;
    if (!wanted(want, look)) return;
    const bool cab = current() == ChaseMode::Cab;
    if (!cab) {
        // In front of whatever solid stands between the vehicle and the camera.
        const Node* t = target.get();
        glm::vec3 pivot = t->world_position() + glm::vec3(0, look_height + 1.0f, 0);
        want = Physics::clear_view(pivot, want, t, wall_margin);
    }
    if (m_shake > 0.001f && dt > 0) {
        m_shake_clock += dt;
        // Sideways and up and down at two unrelated rates: a knock, not a wobble.
        glm::vec3 side = glm::cross(look - want, glm::vec3(0, 1, 0));
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        want += side * (m_shake * std::sin(m_shake_clock * 47.0f)) +
                glm::vec3(0, 0.6f * m_shake * std::sin(m_shake_clock * 61.0f + 1.0f), 0);
        m_shake *= std::exp(-7.0f * dt);
    }
    glm::vec3 dir = look - want;
    if (glm::length(dir) < 1e-4f) return;
    glm::vec3 up = cab && target.get() ? target->up() : glm::vec3(0, 1, 0);
    glm::quat facing = glm::quatLookAt(glm::normalize(dir), up);
    cam->set_world_position(want);
    cam->set_world_rotation(facing);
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
        .field("look_ahead", &ChaseCamera::look_ahead)
        .field("wall_margin", &ChaseCamera::wall_margin)
        .op("SetMode", &ChaseCamera::SetMode)
        .op("NextMode", &ChaseCamera::NextMode)
        .op("ReturnToLastMode", &ChaseCamera::ReturnToLastMode)
        .op("Snap", &ChaseCamera::Snap)
        .op("Shake", &ChaseCamera::Shake);
}

} // namespace engine
