#include "engine/ui/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine::ui {

namespace {

// A finger this close to the middle (a share of the smaller side) has no clear angle.
constexpr float dead_middle = 0.12f;

float wrap_degrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

} // namespace

bool SteeringWheel::angle_of(const PointerInfo& p, float& degrees) {
    if (!p.frame) return false;
    glm::vec2 middle = p.frame->to_screen(p.frame->size * 0.5f);
    glm::vec2 d = p.position - middle;
    ScreenRect r = p.frame->rect();
    float radius = std::min(r.size().x, r.size().y) * 0.5f;
    if (glm::length(d) < radius * dead_middle) return false;
    // Screen y grows downwards, so atan2 grows clockwise: the way a right turn goes.
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteeringWheel::turn_to(float degrees) {
    float lock = std::max(max_angle, 0.0f);
    float next = std::clamp(std::isnan(degrees) ? 0.0f : degrees, -lock, lock);
    if (next == m_angle) return;
    m_angle = next;
    // Node rotations about z turn counter-clockwise on screen.
    if (Node* r = rim.get()) r->set_local_rotation(glm::angleAxis(glm::radians(-m_angle), glm::vec3(0, 0, 1)));
    invoke_calls(on_value_changed, &node(), OpArg{value()});
}

void SteeringWheel::on_pointer_down(const PointerInfo& p) {
    if (m_gripped) return;
    m_gripped = true;
    m_finger = p.id;
    // A finger that lands in the middle takes hold once it moves out of it.
    if (!angle_of(p, m_grip)) m_grip = NAN;
}

void SteeringWheel::on_pointer_drag(const PointerInfo& p) {
    if (!m_gripped || p.id != m_finger || !interactable) return;
    float now = 0;
    if (!angle_of(p, now)) return;
    if (!std::isnan(m_grip)) turn_to(m_angle + wrap_degrees(now - m_grip));
    m_grip = now;
}

void SteeringWheel::on_pointer_up(const PointerInfo& p) {
    if (m_gripped && p.id == m_finger) m_gripped = false;
}

void SteeringWheel::on_frame() {
    if (m_gripped || m_angle == 0.0f) return;
    float step = std::max(return_speed, 0.0f) * Time::real_delta();
    turn_to(m_angle > 0 ? std::max(0.0f, m_angle - step) : std::min(0.0f, m_angle + step));
}

void SteeringWheel::on_disable() {
    Selectable::on_disable();
    m_gripped = false;
    // A hidden wheel must not hold what it steers in a turn.
    turn_to(0.0f);
}

BUSWAY_REGISTER(SteeringWheel) {
    describe_selectable(type);
    type.field("max_angle", &SteeringWheel::max_angle)
        .field("return_speed", &SteeringWheel::return_speed)
        .field("rim", &SteeringWheel::rim)
        .field("on_value_changed", &SteeringWheel::on_value_changed);
}

} // namespace engine::ui
