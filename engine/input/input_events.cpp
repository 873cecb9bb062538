/*
 * Turns SDL events into changes of the shared input state. One switch sends keys, mouse, fingers
 * and controllers to the matching press, release, move or axis call, and hands app lifecycle
 * events to AppLifecycle. Mouse and touch share the pointer calls, told apart by pointer id.
 * Accelerometer readings go in with a screen turn, by which tilt() later picks the axis to read.
 */
#include "engine/input/devices.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/platform/app_lifecycle.h"

namespace engine {

using input_detail::state;

namespace {

// SDL gives finger positions as fractions of the window, so 0.5 across a 1280 wide window becomes
// 640. The stored window size stands in when the event's window id finds no window.
glm::vec2 finger_pixels(const SDL_TouchFingerEvent& f) {
    glm::ivec2 size = state().window_size;
    if (SDL_Window* w = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(w, &size.x, &size.y);
    return {f.x * static_cast<float>(size.x), f.y * static_cast<float>(size.y)};
}

// SDL reports acceleration in metres per second squared; tilt() compares against limits in g.
glm::vec3 in_g(const float* data) {
    return glm::vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
}

} // namespace

// Upside-down portrait also lands in the default, so it yields `otherwise` just as an unknown
// orientation does.
ScreenTurn input_detail::screen_turn_of(SDL_DisplayOrientation o, ScreenTurn otherwise) {
    switch (o) {
    case SDL_ORIENTATION_LANDSCAPE:
        return ScreenTurn::Landscape;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return ScreenTurn::LandscapeFlipped;
    case SDL_ORIENTATION_PORTRAIT:
        return ScreenTurn::Portrait;
    default:
        return otherwise;
    }
}

void Input::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // A repeat is no new press: taken after release_all(), it would press a key again that was
        // just let go.
        if (!e.key.repeat) press_key(e.key.keysym.scancode);
        break;
    case SDL_KEYUP:
        release_key(e.key.keysym.scancode);
        break;
    case SDL_WINDOWEVENT:
        // Keys let go while another window has the focus would stay held forever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        // Fingers on the screen as the app leaves lift where nobody sees it.
        release_all();
        release_all_pointers();
        AppLifecycle::handle_event(e);
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
    case SDL_APP_TERMINATING:
        AppLifecycle::handle_event(e);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as fingers; SDL's mouse copies of them would count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            pointer_down(mouse_pointer, {e.button.x, e.button.y});
        else
            pointer_up(mouse_pointer, {e.button.x, e.button.y});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer_move(mouse_pointer, {e.motion.x, e.motion.y});
        break;
    case SDL_FINGERDOWN:
        pointer_down(static_cast<long long>(e.tfinger.fingerId), finger_pixels(e.tfinger));
        break;
    case SDL_FINGERMOTION:
        pointer_move(static_cast<long long>(e.tfinger.fingerId), finger_pixels(e.tfinger));
        break;
    case SDL_FINGERUP:
        pointer_up(static_cast<long long>(e.tfinger.fingerId), finger_pixels(e.tfinger));
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The raw range is -32768 to 32767, so full right gives exactly 1 and full left a hair
        // beyond -1.
        set_controller_axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis),
                            static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        press_controller_button(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        break;
    case SDL_CONTROLLERBUTTONUP:
        release_controller_button(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removed event below it is an instance id, so the
        // two numbers cannot be compared.
        input_devices::controller_added(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (input_devices::controller_removed(e.cdevice.which)) {
            // What the lost controller held must not stay pressed or pushed.
            auto& st = state();
            // Going through release() gives each held button its up edge for this frame; axes have
            // no edges and are simply zeroed.
            st.pad_buttons.release_all();
            st.pad_axes.fill(0.0f);
        }
        break;
    case SDL_DISPLAYEVENT:
        // Passing the current turn as the fallback leaves it unchanged when the orientation has no
        // match.
        if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION)
            set_screen_turn(input_detail::screen_turn_of(static_cast<SDL_DisplayOrientation>(e.display.data1),
                                                         state().screen_turn));
        break;
    case SDL_SENSORUPDATE:
        // Only accelerometers are opened, but a platform may report others.
        if (input_devices::is_open_accelerometer(e.sensor.which)) set_gravity(in_g(e.sensor.data), state().screen_turn);
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        // A controller is held like an upright phone, whatever the screen does.
        if (e.csensor.sensor == SDL_SENSOR_ACCEL) set_gravity(in_g(e.csensor.data), ScreenTurn::Portrait);
        break;
    default:
        break;
    }
}

} // namespace engine
