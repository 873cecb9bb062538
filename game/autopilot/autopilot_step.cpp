// The script step that hands a level to the autopilot:
//   {"autopilot": true}                     drive the level that is up (or the next one to load)
//   {"autopilot": true, "answer": "next"}   and press that button on the result dialog
// It waits for the gameplay scene (at most "timeout" real seconds, default 30), places an
// Autopilot beside the panel and is done; later steps wait for its log lines.

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/time.h"
#include "game/autopilot/autopilot.h"

namespace game {

namespace {

using nlohmann::json;

std::string check_step(const json& step) {
    if (!step["autopilot"].is_boolean()) return "\"autopilot\" needs true or false";
    if (step.contains("answer")) {
        const json& a = step["answer"];
        if (!a.is_string() || (a != "next" && a != "restart" && a != "menu" && a != ""))
            return "\"answer\" is one of \"next\", \"restart\", \"menu\"";
    }
    if (step.contains("cruise_kmh") && !(step["cruise_kmh"].is_number() && step["cruise_kmh"].get<double>() > 0))
        return "\"cruise_kmh\" needs a speed above 0";
    if (step.contains("timeout") && !(step["timeout"].is_number() && step["timeout"].get<double>() >= 0))
        return "\"timeout\" needs a number of 0 or more";
    return "";
}

engine::StepResult run_step(engine::ScriptStep& s) {
    engine::Scene& scene = engine::Scene::current();
    Autopilot* pilot = nullptr;
    if (engine::Node* existing = scene.find_node("Autopilot")) pilot = existing->get_component<Autopilot>();
    if (!s.json["autopilot"].get<bool>()) {
        if (pilot) pilot->Disengage();
        return engine::StepResult::done();
    }
    if (!scene.find_node("GameControl")) {
        const double timeout = s.json.value("timeout", 30.0);
        if (engine::Time::real_time() - s.started_real_time > timeout)
            return engine::StepResult::fail("no level came up to drive within " + std::to_string(timeout) + " s");
        return engine::StepResult::wait();
    }
    if (!pilot) pilot = scene.create("Autopilot")->add_component<Autopilot>();
    pilot->answer = s.json.value("answer", std::string());
    if (s.json.contains("cruise_kmh")) pilot->cruise_kmh = s.json["cruise_kmh"].get<float>();
    pilot->Engage();
    return engine::StepResult::done();
}

[[maybe_unused]] const bool registered = engine::ScriptRunner::add_kind("autopilot", run_step, check_step);

} // namespace

} // namespace game
