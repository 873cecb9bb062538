// Script steps that work the interface like a player: {"click": "/Canvas/Pause"},
// {"press": "/Canvas/Throttle"} and later {"release": "/Canvas/Throttle"}. Each sends a
// pointer to the middle of the widget through the event system, so a widget that a dialog
// covers, or one under an inactive node, fails the step instead of being clicked anyway.

#include <map>
#include <sstream>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/ui/ui_subsystem.h"
#include "engine/ui/widget.h"

namespace engine::ui {

namespace {

// Script pointers keep clear of the mouse (-1) and of the ids SDL gives fingers.
constexpr long long first_script_pointer = 1'000'000'000;
long long g_next_pointer = first_script_pointer;

// The pointer each pressed path is held by, until its release step.
std::map<std::string, long long>& held_paths() {
    static std::map<std::string, long long> held;
    return held;
}

std::string in_quotes(const std::string& s) {
    return "\"" + s + "\"";
}

std::string where(glm::vec2 p) {
    std::ostringstream out;
    out << "(" << static_cast<int>(p.x) << ", " << static_cast<int>(p.y) << ")";
    return out.str();
}

struct Target {
    Node* node = nullptr;
    glm::vec2 center{0.0f};
    std::string error;
};

// Finds the widget at a path and checks that a pointer at its middle would reach it.
Target aim(UiSubsystem& ui, const std::string& path) {
    Target t;
    t.node = Scene::current().find_path(path);
    if (!t.node) return {nullptr, {}, "no node at " + in_quotes(path)};
    if (!t.node->active_in_hierarchy()) return {nullptr, {}, in_quotes(path) + " is not active"};
    const UiLayout& layout = ui.events().layout();
    const LayoutEntry* e = layout.find(t.node);
    if (!e) return {nullptr, {}, in_quotes(path) + " is not on an active canvas"};
    if (!e->handler) return {nullptr, {}, in_quotes(path) + " is not a button, slider or toggle"};
    if (!e->handler->interactable) return {nullptr, {}, in_quotes(path) + " is not interactable"};
    t.center = e->frame.to_screen(e->frame.size * 0.5f);
    PointerHit hit = ui.events().probe(t.center);
    if (hit.widget.get() != e->handler) {
        Node* over = hit.node.get();
        return {nullptr,
                {},
                in_quotes(path) + " is covered at " + where(t.center) +
                    (over ? " by " + in_quotes(over->path()) : std::string(" by nothing that takes it"))};
    }
    return t;
}

UiSubsystem* ui_or_fail(StepResult& failure) {
    UiSubsystem* ui = UiSubsystem::current();
    if (!ui) failure = StepResult::fail("no interface is running (the UI subsystem is missing)");
    return ui;
}

StepResult run_click(ScriptStep& s) {
    StepResult failure;
    UiSubsystem* ui = ui_or_fail(failure);
    if (!ui) return failure;
    Target t = aim(*ui, s.json["click"].get<std::string>());
    if (!t.node) return StepResult::fail(t.error);
    long long id = g_next_pointer++;
    ui->events().pointer_down(id, t.center);
    ui->events().pointer_up(id, t.center);
    return StepResult::done();
}

StepResult run_press(ScriptStep& s) {
    StepResult failure;
    UiSubsystem* ui = ui_or_fail(failure);
    if (!ui) return failure;
    std::string path = s.json["press"].get<std::string>();
    // A press whose pointer is no longer down (the widget was switched off, or this is a
    // fresh run) is forgotten.
    if (auto it = held_paths().find(path); it != held_paths().end()) {
        if (ui->events().is_down(it->second))
            return StepResult::fail(in_quotes(path) + " is already pressed");
        held_paths().erase(it);
    }
    Target t = aim(*ui, path);
    if (!t.node) return StepResult::fail(t.error);
    long long id = g_next_pointer++;
    held_paths()[path] = id;
    ui->events().pointer_down(id, t.center);
    return StepResult::done();
}

StepResult run_release(ScriptStep& s) {
    StepResult failure;
    UiSubsystem* ui = ui_or_fail(failure);
    if (!ui) return failure;
    std::string path = s.json["release"].get<std::string>();
    auto it = held_paths().find(path);
    if (it == held_paths().end() || !ui->events().is_down(it->second)) {
        if (it != held_paths().end()) held_paths().erase(it);
        return StepResult::fail(in_quotes(path) + " was not pressed by an earlier step");
    }
    long long id = it->second;
    held_paths().erase(it);
    // The finger lifts where the widget is now; a widget gone from the screen still gets
    // its release, at the spot it was pressed.
    glm::vec2 at = ui->events().position_of(id);
    Node* node = Scene::current().find_path(path);
    const LayoutEntry* e = node ? ui->events().layout().find(node) : nullptr;
    if (e) at = e->frame.to_screen(e->frame.size * 0.5f);
    ui->events().pointer_up(id, at);
    return StepResult::done();
}

ScriptRunner::Check path_check(const char* key) {
    return [key](const nlohmann::json& step) -> std::string {
        const auto& v = step[key];
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>()[0] != '/')
            return std::string("\"") + key + "\" needs a node path such as \"/Canvas/Button\"";
        return "";
    };
}

[[maybe_unused]] const bool registered =
    ScriptRunner::add_kind("click", run_click, path_check("click")) &&
    ScriptRunner::add_kind("press", run_press, path_check("press")) &&
    ScriptRunner::add_kind("release", run_release, path_check("release"));

} // namespace

} // namespace engine::ui
