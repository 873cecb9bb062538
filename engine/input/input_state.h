#pragma once

// The state behind the static Input calls, shared by the module's own files.

#include <array>
#include <functional>
#include <vector>

#include "engine/input/axis_stick.h"
#include "engine/input/input.h"

namespace engine::input_detail {

/// A row of on/off switches with their edges for the current input frame.
template <std::size_t N> struct Buttons {
    std::array<bool, N> held{};
    std::array<bool, N> down{};
    std::array<bool, N> up{};

    void press(std::size_t i) {
        if (!held[i]) down[i] = true;
        held[i] = true;
    }
    void release(std::size_t i) {
        if (held[i]) up[i] = true;
        held[i] = false;
    }
    void release_all() {
        for (std::size_t i = 0; i < N; ++i)
            release(i);
    }
    void clear_edges() {
        down.fill(false);
        up.fill(false);
    }
};

struct State {
    Buttons<SDL_NUM_SCANCODES> keys;
    Buttons<SDL_CONTROLLER_BUTTON_MAX> pad_buttons;
    std::array<float, SDL_CONTROLLER_AXIS_MAX> pad_axes{};
    float virtual_horizontal = 0;
    float virtual_vertical = 0;
    /// The keyboard's sticks and their settings.
    AxisStick key_horizontal;
    AxisStick key_vertical;
    AxisRates horizontal_rates = Input::default_horizontal_rates;
    AxisRates vertical_rates = Input::default_vertical_rates;
    float horizontal_rise_scale = 1.0f;
    glm::vec3 gravity{0.0f, 1.0f, 0.0f};
    ScreenTurn gravity_turn = ScreenTurn::Portrait;
    bool has_accelerometer = false;
    ScreenTurn screen_turn = ScreenTurn::Landscape;
    std::vector<Touch> touches;
    std::vector<PointerEvent> pointer_events;
    glm::vec2 mouse{0.0f};
    glm::ivec2 window_size{1280, 720};
    std::function<void()> pump;
    std::vector<SDL_Event> queued;
};

State& state();

/// SDL's display orientation as a screen turn; `otherwise` when SDL cannot tell.
ScreenTurn screen_turn_of(SDL_DisplayOrientation orientation, ScreenTurn otherwise);

} // namespace engine::input_detail
