#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/input/input_state.h"

namespace engine {

using input_detail::state;

glm::vec3 Input::gravity() {
    return state().gravity;
}

void Input::set_gravity(const glm::vec3& gravity, ScreenTurn turn) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) return;
    auto& st = state();
    st.gravity = gravity;
    st.gravity_turn = turn;
    st.has_accelerometer = true;
}

bool Input::has_accelerometer() {
    return state().has_accelerometer;
}

void Input::set_screen_turn(ScreenTurn turn) {
    state().screen_turn = turn;
}

float Input::tilt() {
    const auto& st = state();
    if (st.has_accelerometer) {
        // The accelerometer reads +1 g on the axis that points up. Tipping the right side
        // of the screen down lifts the screen's left edge, so the device axis that points
        // to the screen's left reads more.
        float sideways = 0;
        switch (st.gravity_turn) {
        case ScreenTurn::Portrait:
            sideways = -st.gravity.x;
            break; // +x is the screen's right
        case ScreenTurn::Landscape:
            sideways = st.gravity.y;
            break; // +y is the screen's left
        case ScreenTurn::LandscapeFlipped:
            sideways = -st.gravity.y;
            break; // +y is the screen's right
        }
        float beyond = std::fabs(sideways) - tilt_dead_zone_g;
        if (beyond <= 0) return 0;
        return std::copysign(std::min(beyond / (tilt_full_g - tilt_dead_zone_g), 1.0f), sideways);
    }
    if (float stick = controller_axis(SDL_CONTROLLER_AXIS_LEFTX); stick != 0) return stick;
    float keys = 0;
    if (key_held(SDL_SCANCODE_Q)) keys -= 1;
    if (key_held(SDL_SCANCODE_E)) keys += 1;
    return keys;
}

} // namespace engine
