#pragma once

// The player's input, as one static state the whole game reads: keys, pointers and
// touches, game controllers, the tilt of the device and named axes. The window's event
// pump feeds it through handle_event; scripts and tests feed it directly.
//
// An input frame runs from one engine frame's end to the next one's: whatever arrives
// in between (the pump at the start of the frame, a script step, a test's press_key) is
// seen by every hook of the following frame, and the edges ("went down this frame") are
// cleared when the input subsystem closes the frame.

#include <functional>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/input/axis_stick.h"

namespace engine {

/// Where a touch (or the mouse's left button, pointer id -1) stands in its life this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, positions in window pixels.
struct Touch {
    long long id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 start_position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    /// Went down this frame (also true when it went down and up within one frame).
    bool began_this_frame = false;
};

/// One pointer change, in the order it happened this frame (for hit testing).
struct PointerEvent {
    enum class Kind { Down, Move, Up } kind = Kind::Down;
    long long id = 0;
    glm::vec2 position{0.0f};
};

/// How the screen is turned relative to the device's natural (portrait) axes; it decides
/// which accelerometer axis is "sideways" for tilt steering.
enum class ScreenTurn { Portrait, Landscape, LandscapeFlipped };

class Input {
public:
    /// The pointer id the mouse's left button uses.
    static constexpr long long mouse_pointer = -1;
    /// Stick readings below this magnitude count as a resting stick.
    static constexpr float dead_zone = 0.12f;
    /// Sideways tilt, in g, that gives a full tilt reading (about 30 degrees of roll).
    static constexpr float tilt_full_g = 0.5f;
    /// Sideways tilt, in g, below which the device counts as level (about 3 degrees: the
    /// tremble of hands holding a phone); tilt rises from 0 beyond it.
    static constexpr float tilt_dead_zone_g = 0.05f;

    /// Takes one SDL event (keys, mouse, fingers, controllers, sensors, focus).
    static void handle_event(const SDL_Event& event);
    /// Closes the input frame: key and button edges, ended touches and this frame's
    /// pointer events are cleared. The input subsystem calls it at the end of every frame.
    static void end_frame();
    /// Forgets everything (keys, touches, axes, tilt); devices and the pump stay.
    static void reset();

    // Keys, by SDL scancode (the key's place on the keyboard, whatever the layout).
    static void press_key(SDL_Scancode key);
    static void release_key(SDL_Scancode key);
    /// Lets go of every key and button (the window lost focus: their releases go elsewhere).
    static void release_all();
    /// Lifts every finger (and the mouse button) where it is now: the app went away under them.
    static void release_all_pointers();
    static bool key_held(SDL_Scancode key);
    /// The key went down this frame.
    static bool key_down(SDL_Scancode key);
    /// The key went up this frame.
    static bool key_up(SDL_Scancode key);
    /// Escape, the device's back key or a controller's back button went down this frame.
    static bool back_pressed();
    /// One of the back keys is held down.
    static bool back_held();

    // Axes.
    /// "Horizontal" or "Vertical", -1..1 (negative is left or back): the keyboard (arrows,
    /// WASD), the controller's left stick and any value fed through set_virtual_axis; the
    /// largest magnitude wins. An unknown name gives 0. The keys move a virtual stick (see
    /// AxisStick and step_axes); the controller's stick stays as it is held.
    static float axis(std::string_view name);
    /// The same without the virtual feed: only what the devices say.
    static float device_axis(std::string_view name);
    /// The keys of an axis as they are held, -1, 0 or 1, before the stick.
    static float key_axis(std::string_view name);
    /// Moves the keyboard's sticks `dt` seconds toward the keys held; the input subsystem
    /// calls it at the start of every frame with the frame's game time.
    static void step_axes(float dt);
    /// Desktop-driving defaults: the steering reaches full lock in 0.4 s and centres in 1/6 s;
    /// the pedals press in 0.4 s and let go in 0.2 s.
    static constexpr AxisRates default_horizontal_rates{2.5f, 6.0f, true};
    static constexpr AxisRates default_vertical_rates{2.5f, 5.0f, true};
    /// The rates of an axis's keyboard stick; unknown names are ignored (and read the
    /// horizontal rates).
    static void set_axis_rates(std::string_view name, const AxisRates& rates);
    static AxisRates axis_rates(std::string_view name);
    /// Multiplies the rise rate of the "Horizontal" stick (a vehicle slows its steering as
    /// it speeds up); 1 by default.
    static void set_horizontal_rise_scale(float scale);
    static float horizontal_rise_scale();
    /// A value a component feeds into an axis (the bus's steering into "Horizontal");
    /// it stays until set again, 0 to withdraw it. Unknown names are ignored.
    static void set_virtual_axis(std::string_view name, float value);

    // Game controllers (all connected ones merged).
    static void set_controller_axis(SDL_GameControllerAxis axis, float value);
    /// -1..1 for sticks (the dead zone removed and the rest rescaled), 0..1 for triggers.
    static float controller_axis(SDL_GameControllerAxis axis);
    static void press_controller_button(SDL_GameControllerButton button);
    static void release_controller_button(SDL_GameControllerButton button);
    static bool controller_button_held(SDL_GameControllerButton button);
    static bool controller_button_down(SDL_GameControllerButton button);
    static bool controller_button_up(SDL_GameControllerButton button);
    /// Controllers open now (0 headless: devices open only with a window).
    static int controller_count();

    // Tilt.
    /// The last accelerometer reading: gravity in the device's own axes, in g (+y points
    /// away from the ground when a phone stands upright in portrait).
    static glm::vec3 gravity();
    /// Feeds an accelerometer reading in g; `turn` says how the screen stood then.
    static void set_gravity(const glm::vec3& gravity, ScreenTurn turn);
    /// True once an accelerometer reported.
    static bool has_accelerometer();
    /// How the game's screen is turned (landscape unless the platform says otherwise).
    static void set_screen_turn(ScreenTurn turn);
    /// Sideways tilt for steering, -1..1 (positive: right side down). From the
    /// accelerometer where there is one (0 inside tilt_dead_zone_g, full at tilt_full_g),
    /// else the controller's
    /// left stick, else the keys Q (left) and E (right).
    static float tilt();

    // Pointers and touches, in window pixels.
    static void pointer_down(long long id, glm::vec2 position);
    static void pointer_move(long long id, glm::vec2 position);
    static void pointer_up(long long id, glm::vec2 position);
    /// Fingers down or lifted this frame (the mouse's left button as id -1), oldest first.
    static const std::vector<Touch>& touches();
    /// The touch of that id, or nullptr; valid until the next input call.
    static const Touch* touch(long long id);
    /// This frame's downs, moves and ups in the order they happened.
    static const std::vector<PointerEvent>& pointer_events();
    static glm::vec2 mouse_position();
    /// Window size used to turn SDL's normalised finger positions into pixels when the
    /// event's window is unknown.
    static void set_window_size(int width, int height);
    static glm::ivec2 window_size();

    // Devices and the pump.
    /// Installed by the window module: reads the platform's events into handle_event.
    /// Opens the controllers and sensors; the window clears it (nullptr) when it closes.
    static void set_event_pump(std::function<void()> pump);
    /// Runs the installed pump, if any, after handing on the events queued since the last one.
    static void pump_events();
    /// Keeps a platform event (a scripted finger, a test's sensor reading) for the next
    /// pump, so it arrives at the start of a frame the way the device's own events do.
    static void queue_event(const SDL_Event& event);
    /// Events are queued that the next pump will hand on.
    static bool has_queued_events();
    /// Starts SDL's controller and sensor support and opens what is connected; false
    /// (with a log line) when SDL refuses. Safe to call again.
    static bool open_devices();
    static void close_devices();
};

} // namespace engine
