/*
 * Ties the input state to the engine's frame and to scripts. Each frame, input() gathers events
 * and then advances the keyboard sticks, and end_frame() clears the edges; the key script steps
 * feed the same state by SDL key name.
 */
#include "engine/input/input_subsystem.h"

#include <string>

#include "engine/core/script.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/core/json_limits.h"

namespace engine {

InputSubsystem::InputSubsystem() {
    Input::reset();
}

InputSubsystem::~InputSubsystem() {
    Input::close_devices();
    Input::reset();
}

void InputSubsystem::input() {
    // Events come first, so a key pressed in this batch already moves its stick in this frame.
    Input::pump_events();
    Input::step_axes(static_cast<float>(Time::delta()));
}

void InputSubsystem::end_frame() {
    Input::end_frame();
}

namespace {

// Anything but a string, or a name SDL doesn't know, gives the unknown scancode, which key_check
// reports and press_key ignores.
SDL_Scancode scancode_of(const nlohmann::json& value) {
    return value.is_string() ? SDL_GetScancodeFromName(value.get<std::string>().c_str())
                             : SDL_SCANCODE_UNKNOWN;
}

/// {"key_down": "Escape"} / {"key_up": "Left"}, with SDL's key names.
ScriptRunner::Kind key_step(const char* key, void (*apply)(SDL_Scancode)) {
    return [key, apply](ScriptStep& step) {
        apply(scancode_of(step.json.at(key)));
        return StepResult::done();
    };
}

ScriptRunner::Check key_check(const char* key) {
    return [key](const nlohmann::json& step) -> std::string {
        const auto& value = step.at(key);
        if (scancode_of(value) != SDL_SCANCODE_UNKNOWN) return "";
        return "\"" + std::string(key) + "\" needs a key name such as \"Escape\" or \"Left\", not " +
               json_excerpt(value);
    };
}

// Initialising this constant performs the registration during static initialisation; its value is
// not needed.
[[maybe_unused]] const bool registered = [] {
    SubsystemRegistry::add("input", SubsystemOrder::Input,
                           [](Engine&, const RunMode&) { return std::make_unique<InputSubsystem>(); });
    ScriptRunner::add_kind("key_down", key_step("key_down", &Input::press_key), key_check("key_down"));
    ScriptRunner::add_kind("key_up", key_step("key_up", &Input::release_key), key_check("key_up"));
    return true;
}();

} // namespace

} // namespace engine
