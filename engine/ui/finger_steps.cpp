// Script steps that touch the screen the way thumbs do: {"finger_down": 1, "x": 120, "y": 640},
// {"finger_move": 1, "x": 180, "y": 640}, {"finger_up": 1}. A position is in window pixels,
// or "at": "/Canvas/Path" for the middle of that widget. Each step becomes a real SDL finger
// event, queued for the next frame's pump, so it takes the same road as a finger on a phone:
// SDL's normalised coordinates, the input module's touches, then the event system. Several
// fingers may be down at once; each keeps its id until its up.

#include <cmath>
#include <map>
#include <string>

#include <SDL.h>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/ui/ui_subsystem.h"

namespace engine::ui {

namespace {

// Where each scripted finger that is down was last put. A finger the input module no
// longer knows, with nothing on its way to it, was left down by an earlier run or lifted
// by a reset: it is forgotten.
std::map<long long, glm::vec2>& fingers() {
    static std::map<long long, glm::vec2> down;
    std::erase_if(down, [](const auto& f) { return !Input::touch(f.first) && !Input::has_queued_events(); });
    return down;
}

// The touch device scripted fingers claim to come from.
constexpr SDL_TouchID script_touch_device = 0x5C21;

std::string finger_name(long long id) {
    return "finger " + std::to_string(id);
}

// The step's position: its "at" widget's middle, or its x and y.
bool position_of(const ScriptStep& s, glm::vec2& out, std::string& error) {
    if (s.json.contains("at")) {
        const std::string path = s.json["at"].get<std::string>();
        UiSubsystem* ui = UiSubsystem::current();
        Node* node = Scene::current().find_path(path);
        if (!ui || !node || !node->active_in_hierarchy()) {
            error = "\"" + path + "\" is not an active node of the interface";
            return false;
        }
        const LayoutEntry* e = ui->events().layout().find(node);
        if (!e) {
            error = "\"" + path + "\" is not on an active canvas";
            return false;
        }
        out = e->frame.to_screen(e->frame.size * 0.5f);
        return true;
    }
    out = {s.json["x"].get<float>(), s.json["y"].get<float>()};
    return true;
}

void send(Uint32 type, long long id, glm::vec2 at, glm::vec2 moved = {}) {
    glm::vec2 size = glm::vec2(Input::window_size());
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = script_touch_device;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(id);
    e.tfinger.x = at.x / size.x;
    e.tfinger.y = at.y / size.y;
    e.tfinger.dx = moved.x / size.x;
    e.tfinger.dy = moved.y / size.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    e.tfinger.windowID = 0; // the window is unknown: the input module uses the window's size
    Input::queue_event(e);
}

StepResult run_down(ScriptStep& s) {
    long long id = s.json["finger_down"].get<long long>();
    if (fingers().count(id)) return StepResult::fail(finger_name(id) + " is already down");
    glm::vec2 at;
    std::string error;
    if (!position_of(s, at, error)) return StepResult::fail(error);
    fingers()[id] = at;
    send(SDL_FINGERDOWN, id, at);
    return StepResult::done();
}

StepResult run_move(ScriptStep& s) {
    long long id = s.json["finger_move"].get<long long>();
    auto it = fingers().find(id);
    if (it == fingers().end()) return StepResult::fail(finger_name(id) + " is not down");
    glm::vec2 at;
    std::string error;
    if (!position_of(s, at, error)) return StepResult::fail(error);
    send(SDL_FINGERMOTION, id, at, at - it->second);
    it->second = at;
    return StepResult::done();
}

StepResult run_up(ScriptStep& s) {
    long long id = s.json["finger_up"].get<long long>();
    auto it = fingers().find(id);
    if (it == fingers().end()) return StepResult::fail(finger_name(id) + " is not down");
    glm::vec2 at = it->second;
    std::string error;
    if ((s.json.contains("x") || s.json.contains("at")) && !position_of(s, at, error))
        return StepResult::fail(error);
    fingers().erase(it);
    send(SDL_FINGERUP, id, at);
    return StepResult::done();
}

ScriptRunner::Check finger_check(const char* key, bool position_needed) {
    return [key, position_needed](const nlohmann::json& step) -> std::string {
        const auto& id = step[key];
        if (!id.is_number_integer() || id.get<long long>() < 0)
            return std::string("\"") + key + "\" needs a finger id, a whole number from 0";
        const bool has_x = step.contains("x"), has_y = step.contains("y"), has_at = step.contains("at");
        if (has_at && (has_x || has_y)) return std::string("\"") + key + "\" takes \"at\" or \"x\" and \"y\", not both";
        if (has_at) {
            const auto& at = step["at"];
            if (!at.is_string() || at.get<std::string>().empty() || at.get<std::string>()[0] != '/')
                return "\"at\" needs a node path such as \"/Canvas/Button\"";
            return "";
        }
        if (!has_x && !has_y && !position_needed) return "";
        for (const char* axis : {"x", "y"}) {
            if (!step.contains(axis) || !step[axis].is_number() || !std::isfinite(step[axis].get<double>()))
                return std::string("\"") + key + "\" needs \"" + axis + "\" in window pixels (or \"at\": a node path)";
        }
        return "";
    };
}

[[maybe_unused]] const bool registered =
    ScriptRunner::add_kind("finger_down", run_down, finger_check("finger_down", true)) &&
    ScriptRunner::add_kind("finger_move", run_move, finger_check("finger_move", true)) &&
    ScriptRunner::add_kind("finger_up", run_up, finger_check("finger_up", false));

} // namespace

} // namespace engine::ui
