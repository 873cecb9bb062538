// The script step that hands a level to the autopilot:
//   {"autopilot": true}                     drive the level that is up (or the next one to load)
//   {"autopilot": true, "answer": "next"}   and press that button on the result dialog
// It waits for the gameplay scene (at most "timeout" real seconds, default 30), places an
// Autopilot beside the panel and is done; later steps wait for its log lines, or for
//   {"autopilot_result": "won", "cash_before": 500, "timeout": 300}
// which waits for the level's result and checks it, and with "cash_before" that the stored
// cash is that plus the level's reward and 200 for each checkpoint the bus passed.

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "game/autopilot/autopilot.h"
#include "game/level/game_complete_script.h"
#include "game/state/game_manager.h"
#include "game/state/stored_keys.h"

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

std::string check_result(const json& step) {
    const json& want = step["autopilot_result"];
    if (!want.is_string() || (want != "won" && want != "failed" && want != "time up"))
        return "\"autopilot_result\" is one of \"won\", \"failed\", \"time up\"";
    if (step.contains("cash_before") && !step["cash_before"].is_number_integer())
        return "\"cash_before\" needs a whole number";
    if (step.contains("timeout") && !(step["timeout"].is_number() && step["timeout"].get<double>() >= 0))
        return "\"timeout\" needs a number of 0 or more";
    return "";
}

/// Game seconds of play a level gets before the step gives up, by default.
constexpr double k_result_timeout = 600.0;

engine::StepResult run_result(engine::ScriptStep& s) {
    engine::Node* node = engine::Scene::current().find_node("Autopilot");
    Autopilot* pilot = node ? node->get_component<Autopilot>() : nullptr;
    const double timeout = s.json.value("timeout", k_result_timeout);
    if (!pilot || pilot->outcome.empty()) {
        if (engine::Time::real_time() - s.started_real_time > timeout)
            return engine::StepResult::fail(pilot ? "the level had no result within " + std::to_string(timeout) + " s"
                                                  : "no autopilot is driving (start it with {\"autopilot\": true})");
        return engine::StepResult::wait();
    }
    const std::string want = s.json["autopilot_result"].get<std::string>();
    if (pilot->outcome != want)
        return engine::StepResult::fail("the level ended " + pilot->outcome +
                                        (pilot->reason.empty() ? "" : " (" + pilot->reason + ")") + ", not " + want);
    if (s.json.contains("cash_before")) {
        GameManager* gm = GameManager::instance();
        const int mode = gm ? gm->currentSelectedMode : 1;
        const int expected = s.json["cash_before"].get<int>() + (want == "won" ? GameCompleteScript::reward(mode) : 0) +
                             200 * pilot->checkpoints;
        const int cash = engine::StoredSettings::get_int(keys::cash);
        if (cash != expected)
            return engine::StepResult::fail("the stored cash is " + std::to_string(cash) + ", expected " +
                                            std::to_string(expected) + " (" + std::to_string(pilot->checkpoints) +
                                            " checkpoints passed)");
    }
    return engine::StepResult::done();
}

[[maybe_unused]] const bool registered = engine::ScriptRunner::add_kind("autopilot", run_step, check_step) &&
                                         engine::ScriptRunner::add_kind("autopilot_result", run_result, check_result);

} // namespace

} // namespace game
