#include "engine/vehicle/chase_camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"

namespace engine {

namespace {

/// A rotation whose forward (-Z) points along `direction`.
glm::quat facing(const glm::vec3& direction, const glm::vec3& up) {
    return glm::quatLookAt(glm::normalize(direction), up);
}

} // namespace

void ChaseCamera::set_mode(CameraMode next) {
    if (next == mode && next == m_seen) return;
    m_last = m_seen;
    mode = next;
    m_seen = next;
    m_snap = true;
}

void ChaseCamera::next_mode() {
    switch (mode) {
    case CameraMode::behind:
        set_mode(CameraMode::cab);
        break;
    case CameraMode::cab:
        set_mode(CameraMode::high);
        break;
    case CameraMode::high:
        set_mode(CameraMode::behind);
        break;
    }
}

void ChaseCamera::on_late_frame() {
    if (mode != m_seen) set_mode(mode); // written straight into the field
    Node* t = target.get();
    if (!t) return;
    glm::vec3 at = t->world_position();
    glm::quat turn = t->world_rotation();
    switch (mode) {
    case CameraMode::behind: {
        // Behind is +Z in the target's space; only its heading counts, so the view stays level.
        glm::vec3 back = turn * glm::vec3(0, 0, 1);
        back.y = 0;
        back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0, 0, 1);
        glm::vec3 want = at + back * distance + glm::vec3(0, height, 0);
        glm::vec3 now = node().world_position();
        float blend = m_snap || follow_rate <= 0 ? 1.0f : 1.0f - std::exp(-follow_rate * Time::delta());
        glm::vec3 place = now + (want - now) * blend;
        node().set_world_position(place);
        node().set_world_rotation(facing(at + glm::vec3(0, look_height, 0) - place, glm::vec3(0, 1, 0)));
        break;
    }
    case CameraMode::cab:
        node().set_world_position(t->transform_point(cab_offset));
        node().set_world_rotation(turn);
        break;
    case CameraMode::high: {
        glm::vec3 ahead = turn * glm::vec3(0, 0, -1);
        ahead.y = 0;
        if (glm::length(ahead) < 1e-4f) ahead = glm::vec3(0, 0, -1);
        node().set_world_position(at + glm::vec3(0, high_height, 0));
        node().set_world_rotation(facing(glm::vec3(0, -1, 0), glm::normalize(ahead)));
        break;
    }
    }
    m_snap = false;
}

BUSWAY_REGISTER(ChaseCamera) {
    type.field("target", &ChaseCamera::target)
        .field("mode", &ChaseCamera::mode)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("look_height", &ChaseCamera::look_height)
        .field("cab_offset", &ChaseCamera::cab_offset)
        .field("high_height", &ChaseCamera::high_height)
        .field("follow_rate", &ChaseCamera::follow_rate)
        .op("SetMode", &ChaseCamera::SetMode)
        .op("NextMode", &ChaseCamera::NextMode)
        .op("BackToLastMode", &ChaseCamera::BackToLastMode);
}

} // namespace engine
