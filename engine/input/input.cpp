/*
 * Implements the shared input state that the static Input calls read and write. Presses, pointer
 * changes and axis values land in one State object; the queries compute their answers from it on
 * demand. Edges, ended touches and pointer events build up until end_frame clears them, so readers
 * must run before it. Keyboard axes take an extra step: step_axes moves a virtual stick toward the
 * held keys, and axis then picks the strongest of stick, controller and virtual feed.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_state.h"

namespace engine {

namespace input_detail {

// Built on the first call, so code running during static initialisation can use it whatever the
// order of the source files.
State& state() {
    static State s;
    return s;
}

} // namespace input_detail

using input_detail::state;

namespace {

// Guards the array indexing in the calls below: SDL_NUM_SCANCODES is the array size, so it is
// already out of range, and the unknown key counts as no key.
bool valid(SDL_Scancode key) {
    return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES;
}
bool valid(SDL_GameControllerButton b) {
    return b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX;
}
bool valid(SDL_GameControllerAxis a) {
    return a >= 0 && a < SDL_CONTROLLER_AXIS_MAX;
}

float strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Two keys for the same side count once, and opposite sides cancel: Left with A gives -1, Left
// with D gives 0.
float key_pair(SDL_Scancode negative, SDL_Scancode negative2, SDL_Scancode positive, SDL_Scancode positive2) {
    const auto& held = state().keys.held;
    float v = 0;
    if (held[negative] || held[negative2]) v -= 1;
    if (held[positive] || held[positive2]) v += 1;
    return v;
}

// Rescales what lies beyond the dead zone so the output starts from 0 instead of jumping to 0.12.
// A reading of -0.56 becomes (0.56 - 0.12) / 0.88 = 0.5, then gets its sign back.
float without_dead_zone(float v) {
    float m = std::fabs(v);
    if (m < Input::dead_zone) return 0;
    float scaled = (m - Input::dead_zone) / (1 - Input::dead_zone);
    return std::copysign(std::min(scaled, 1.0f), v);
}

// Moves or lifts the finger `id` if it is down; a finger never seen going down is ignored.
void update_touch(long long id, glm::vec2 position, PointerEvent::Kind kind) {
    auto& st = state();
    for (Touch& t : st.touches) {
        if (t.id != id || t.phase == TouchPhase::Ended) continue;
        t.position = position;
        // A finger that began this frame stays Began while it moves, so its start isn't hidden
        // from readers. A lift overrides even that; began_this_frame still tells of a tap that
        // started and ended within one frame.
        if (kind == PointerEvent::Kind::Up)
            t.phase = TouchPhase::Ended;
        else if (t.phase != TouchPhase::Began)
            t.phase = TouchPhase::Moved;
        st.pointer_events.push_back({kind, id, position});
    }
}

} // namespace

void Input::end_frame() {
    auto& st = state();
    st.keys.clear_edges();
    st.pad_buttons.clear_edges();
    st.pointer_events.clear();
    // Ended touches go first; otherwise the loop below would turn them back into resting fingers.
    std::erase_if(st.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : st.touches) {
        t.phase = TouchPhase::Stationary;
        t.began_this_frame = false;
    }
}

void Input::reset() {
    auto& st = state();
    // The pump and the screen's size and turn describe the window, not the player, so they are
    // carried across the fresh State. Queued events are dropped, and axis rates return to their
    // defaults.
    std::function<void()> pump = std::move(st.pump);
    glm::ivec2 size = st.window_size;
    ScreenTurn turn = st.screen_turn;
    st = input_detail::State{};
    st.pump = std::move(pump);
    st.window_size = size;
    st.screen_turn = turn;
}

// ---- Keys and buttons -------------------------------------------------------------------

void Input::press_key(SDL_Scancode key) {
    if (valid(key)) state().keys.press(key);
}

void Input::release_key(SDL_Scancode key) {
    if (valid(key)) state().keys.release(key);
}

void Input::release_all() {
    // Goes through the normal release, so key_up and controller_button_up report an edge for
    // whatever was held.
    state().keys.release_all();
    state().pad_buttons.release_all();
}

bool Input::key_held(SDL_Scancode key) {
    return valid(key) && state().keys.held[key];
}
bool Input::key_down(SDL_Scancode key) {
    return valid(key) && state().keys.down[key];
}
bool Input::key_up(SDL_Scancode key) {
    return valid(key) && state().keys.up[key];
}

bool Input::back_pressed() {
    return key_down(SDL_SCANCODE_ESCAPE) || key_down(SDL_SCANCODE_AC_BACK) ||
           controller_button_down(SDL_CONTROLLER_BUTTON_BACK);
}

bool Input::back_held() {
    return key_held(SDL_SCANCODE_ESCAPE) || key_held(SDL_SCANCODE_AC_BACK) ||
           controller_button_held(SDL_CONTROLLER_BUTTON_BACK);
}

void Input::press_controller_button(SDL_GameControllerButton button) {
    if (valid(button)) state().pad_buttons.press(button);
}

void Input::release_controller_button(SDL_GameControllerButton button) {
    if (valid(button)) state().pad_buttons.release(button);
}

bool Input::controller_button_held(SDL_GameControllerButton b) {
    return valid(b) && state().pad_buttons.held[b];
}
bool Input::controller_button_down(SDL_GameControllerButton b) {
    return valid(b) && state().pad_buttons.down[b];
}
bool Input::controller_button_up(SDL_GameControllerButton b) {
    return valid(b) && state().pad_buttons.up[b];
}

// ---- Axes --------------------------------------------------------------------------------

void Input::set_controller_axis(SDL_GameControllerAxis axis, float value) {
    // Stored raw; the dead zone is applied on reading, in controller_axis.
    if (valid(axis)) state().pad_axes[axis] = std::clamp(value, -1.0f, 1.0f);
}

float Input::controller_axis(SDL_GameControllerAxis axis) {
    return valid(axis) ? without_dead_zone(state().pad_axes[axis]) : 0.0f;
}

float Input::key_axis(std::string_view name) {
    if (name == "Horizontal") return key_pair(SDL_SCANCODE_LEFT, SDL_SCANCODE_A, SDL_SCANCODE_RIGHT, SDL_SCANCODE_D);
    if (name == "Vertical") return key_pair(SDL_SCANCODE_DOWN, SDL_SCANCODE_S, SDL_SCANCODE_UP, SDL_SCANCODE_W);
    return 0;
}

void Input::step_axes(float dt) {
    auto& st = state();
    // With the default rise of 2.5, holding Right from rest for 0.1 s moves the stick to 0.25. The
    // rise scale applies to this axis alone.
    st.key_horizontal.step(key_axis("Horizontal"), dt, st.horizontal_rates, st.horizontal_rise_scale);
    st.key_vertical.step(key_axis("Vertical"), dt, st.vertical_rates);
}

void Input::set_axis_rates(std::string_view name, const AxisRates& rates) {
    AxisRates safe = rates;
    // A negative, infinite or NaN rate becomes 0, which stops the stick from moving in that phase.
    auto sane = [](float r) { return std::isfinite(r) ? std::max(r, 0.0f) : 0.0f; };
    safe.rise = sane(safe.rise);
    safe.fall = sane(safe.fall);
    if (name == "Horizontal") state().horizontal_rates = safe;
    else if (name == "Vertical") state().vertical_rates = safe;
}

AxisRates Input::axis_rates(std::string_view name) {
    return name == "Vertical" ? state().vertical_rates : state().horizontal_rates;
}

void Input::set_horizontal_rise_scale(float scale) {
    // Zero is allowed and keeps the stick from rising at all; a non-finite scale falls back to the
    // neutral 1.
    state().horizontal_rise_scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}

float Input::horizontal_rise_scale() { return state().horizontal_rise_scale; }

float Input::device_axis(std::string_view name) {
    if (name == "Horizontal")
        return strongest(state().key_horizontal.value(), controller_axis(SDL_CONTROLLER_AXIS_LEFTX));
    if (name == "Vertical") {
        // A stick pushed away from the player reads negative in SDL.
        return strongest(state().key_vertical.value(), -controller_axis(SDL_CONTROLLER_AXIS_LEFTY));
    }
    return 0;
}

float Input::axis(std::string_view name) {
    float device = device_axis(name);
    // The virtual feed comes second, so it must exceed the device's magnitude to take over.
    if (name == "Horizontal") return strongest(device, state().virtual_horizontal);
    if (name == "Vertical") return strongest(device, state().virtual_vertical);
    return device;
}

void Input::set_virtual_axis(std::string_view name, float value) {
    // Tested before the clamp, because clamp lets NaN through; infinities do end up at -1 or 1.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, -1.0f, 1.0f);
    if (name == "Horizontal")
        state().virtual_horizontal = value;
    else if (name == "Vertical")
        state().virtual_vertical = value;
}

// ---- Pointers and touches ------------------------------------------------------------------

void Input::pointer_down(long long id, glm::vec2 position) {
    auto& st = state();
    st.pointer_events.push_back({PointerEvent::Kind::Down, id, position});
    if (id == mouse_pointer) st.mouse = position;
    // A finger id the platform reuses before we saw it lift starts over.
    std::erase_if(st.touches, [id](const Touch& t) { return t.id == id; });
    // The position is given twice: the current one moves with the finger, the start one stays.
    st.touches.push_back({id, position, position, TouchPhase::Began, true});
}

void Input::pointer_move(long long id, glm::vec2 position) {
    if (id == mouse_pointer) state().mouse = position;
    update_touch(id, position, PointerEvent::Kind::Move);
}

void Input::pointer_up(long long id, glm::vec2 position) {
    if (id == mouse_pointer) state().mouse = position;
    update_touch(id, position, PointerEvent::Kind::Up);
}

void Input::release_all_pointers() {
    // Collected first, so the list isn't walked while pointer_up changes its touches. Each lift
    // also records an Up event at the finger's last position.
    std::vector<std::pair<long long, glm::vec2>> down;
    for (const Touch& t : state().touches)
        if (t.phase != TouchPhase::Ended) down.emplace_back(t.id, t.position);
    for (const auto& [id, at] : down) pointer_up(id, at);
}

const std::vector<Touch>& Input::touches() {
    return state().touches;
}

const Touch* Input::touch(long long id) {
    for (const Touch& t : state().touches) {
        // Points into the touch list itself, so a later pointer_down or end_frame can invalidate
        // it.
        if (t.id == id) return &t;
    }
    return nullptr;
}

const std::vector<PointerEvent>& Input::pointer_events() {
    return state().pointer_events;
}
glm::vec2 Input::mouse_position() {
    return state().mouse;
}

void Input::set_window_size(int width, int height) {
    // At least 1 by 1, so a minimised window can't leave a zero size.
    state().window_size = {std::max(width, 1), std::max(height, 1)};
}

glm::ivec2 Input::window_size() {
    return state().window_size;
}

// ---- The pump --------------------------------------------------------------------------------

void Input::set_event_pump(std::function<void()> pump) {
    state().pump = std::move(pump);
    // Clearing the pump with an empty function opens nothing.
    if (state().pump) open_devices();
}

void Input::pump_events() {
    // Swapped out first: handling an event may queue another one for the next frame.
    std::vector<SDL_Event> queued;
    // Events queued while these are handled land in the emptied list and wait for the next pump.
    queued.swap(state().queued);
    for (const SDL_Event& e : queued) handle_event(e);
    // Copied: a pump may replace itself (the window closing while it reads).
    if (auto pump = state().pump) pump();
}

void Input::queue_event(const SDL_Event& event) {
    state().queued.push_back(event);
}

bool Input::has_queued_events() {
    return !state().queued.empty();
}

} // namespace engine
