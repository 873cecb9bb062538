#include "game/autopilot/driving.h"

#include <algorithm>
#include <cmath>

#include "engine/vehicle/vehicle_controller.h"

namespace game::autopilot {

float pursuit_steer(const glm::vec2& rear, const glm::vec2& heading, const glm::vec2& target, float speed_kmh,
                    const SteerGeometry& geometry) {
    glm::vec2 to = target - rear;
    float reach = glm::length(to);
    if (reach < 0.01f) return 0.0f;
    to /= reach;
    // Positive to the right: forward -z with the target at +x gives a positive cross.
    float sin_alpha = heading.x * to.y - heading.y * to.x;
    float cos_alpha = glm::dot(heading, to);
    // A target behind the bus asks for full lock toward its side.
    if (cos_alpha < 0) sin_alpha = sin_alpha < 0 ? -1.0f : 1.0f;
    float wheel = std::atan(2.0f * geometry.wheelbase * sin_alpha / reach);
    float lock = glm::radians(geometry.max_steer_degrees) *
                 engine::steer_reach(speed_kmh, geometry.grip_wheelbase, geometry.max_steer_degrees, geometry.steer_grip,
                                     geometry.grip_kmh, geometry.high_speed_steer);
    return std::clamp(wheel / std::max(lock, 1e-3f), -1.0f, 1.0f);
}

Pedals speed_pedals(float speed, float target) {
    Pedals p;
    float over = speed - target;
    if (target <= 0.0f && std::abs(speed) < 0.3f) {
        p.brake = 1.0f;
        return p;
    }
    if (over > 0.4f) {
        // Braking grows with the excess: 1 m/s over is most of the brake, so the bus keeps to
        // a stopping curve planned well inside what the brake can do.
        p.brake = std::clamp(0.8f * over, 0.1f, 1.0f);
        return p;
    }
    if (over > 0.0f) return p; // a little fast: coast
    p.throttle = std::clamp(0.35f * -over + 0.15f, 0.0f, 1.0f);
    return p;
}

int key_toward(float wanted, float stick) {
    constexpr float band = 0.04f;
    if (!(std::abs(wanted) >= band)) return 0; // nothing wanted (or nonsense): let go
    const int side = wanted > 0 ? 1 : -1;
    if (stick * static_cast<float>(side) < 0) return side;
    return std::abs(wanted) > std::abs(stick) + 0.5f * band ? side : 0;
}

} // namespace game::autopilot
