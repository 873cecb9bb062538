/*
 * Trails a target node: on_late_frame settles the target, eases heading and height from the
 * camera's own current pose, lets the physics query correct the spot, then aims from there. That
 * pose is the only smoothing state, so moving the node from elsewhere changes where the next
 * easing starts. A switch requested while there is no target stays pending.
 */
#include "game/cab/smooth_follow1.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace game {

// From 350 to 10 the raw difference of -340 becomes 20, so t = 0.5 gives 360: the result is not
// wrapped into 0..360.
float lerp_angle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

const engine::Node* watched(const engine::Node& point) {
    for (const engine::Node* n = &point; n; n = n->parent())
        if (n->get_component<engine::RigidBody>()) return n;
    return &point;
}

void SmoothFollow1::on_late_frame() {
    if (!target) return;

    if (cameraSwitch) {
        cameraSwitch = false;
        ++Switch;
        // The size is cast before subtracting, so an empty list gives -1, not a huge unsigned
        // value; Switch returns to 0 and the next check leaves the target alone.
        if (Switch > static_cast<int>(cameraSwitchView.size()) - 1) Switch = 0;
        if (Switch < static_cast<int>(cameraSwitchView.size()) &&
            cameraSwitchView[static_cast<std::size_t>(Switch)])
            target = cameraSwitchView[static_cast<std::size_t>(Switch)];
    }

    engine::Node& me = node();
    const glm::vec3 goal = target->world_position();
    const float wanted_heading = engine::to_euler_degrees(target->world_rotation()).y;
    const float wanted_height = goal.y + height;

    const float dt = engine::Time::delta();
    // At 60 fps a damping of 3 closes 3/60 = 0.05 of the remaining turn per frame; the clamp in
    // lerp_angle keeps a long frame from overshooting.
    const float heading =
        lerp_angle(engine::to_euler_degrees(me.world_rotation()).y, wanted_heading, rotationDamping * dt);
    const float current_height = me.world_position().y;
    const float new_height =
        current_height + (wanted_height - current_height) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    glm::vec3 place = goal - turn * glm::vec3(0, 0, -1) * distance;
    place.y = new_height;
    // Never inside a wall or behind one: in along the line from what it watches.
    place = engine::Physics::clear_view(goal, place, watched(*target));
    me.set_world_position(place);

    const glm::vec3 look = goal - place;
    // A zero-length vector has no direction to normalise, so within 0.0001 of the goal the old
    // rotation stays.
    if (glm::dot(look, look) > 1e-8f) {
        // Straight above or below the target the up vector is ambiguous: keep facing the heading.
        const glm::vec3 dir = glm::normalize(look);
        const glm::vec3 up = std::abs(dir.y) > 0.999f ? turn * glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
        me.set_world_rotation(glm::quatLookAt(dir, up));
    }
}

BUSWAY_REGISTER(SmoothFollow1) {
    type.field("target", &SmoothFollow1::target)
        .field("distance", &SmoothFollow1::distance)
        .field("height", &SmoothFollow1::height)
        .field("heightDamping", &SmoothFollow1::heightDamping)
        .field("rotationDamping", &SmoothFollow1::rotationDamping)
        .field("cameraSwitch", &SmoothFollow1::cameraSwitch)
        .field("cameraSwitchView", &SmoothFollow1::cameraSwitchView)
        .field("Switch", &SmoothFollow1::Switch)
        .op("CamBtn", &SmoothFollow1::CamBtn);
}

} // namespace game
