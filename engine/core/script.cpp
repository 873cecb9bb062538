/*
 * Drives the engine through a JSON list of steps, each handled by functions looked up by key in
 * one shared table. parse checks every step against that table and stores it beside its handler,
 * so a malformed step is refused before anything runs. input then calls the current step's handler
 * each turn and goes on to the next steps in the same turn until one waits or fails. Start time
 * and frame reach handlers through ScriptStep, while the log position is shared by all runners. A
 * kind must be registered before a script using it is parsed.
 */
#include "engine/core/script.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/core/json_limits.h"

namespace engine {

using nlohmann::json;

namespace {

// check may be empty, in which case parse accepts whatever value the key holds: {"quit": false}
// quits just like {"quit": true}.
struct KindEntry {
    ScriptRunner::Kind run;
    ScriptRunner::Check check;
};

// Built on first use, because add_kind is called from static initialisers, whose order across
// source files is not fixed. The map is sorted, so the list of known kinds in error messages is
// alphabetical.
std::map<std::string, KindEntry>& kinds() {
    static std::map<std::string, KindEntry> k;
    return k;
}

// until_log looks for its line after the last line it matched, so a script can wait for
// the same line twice.
std::size_t g_log_cursor = 0;

std::string short_text(const json& j) { return json_excerpt(j, 80); }

// Returns an empty string when the value is good. The key must be present, since indexing a const
// json object with a missing key is undefined; callers have already found it. With `whole` set,
// 2.0 is refused because JSON reads it as a float, while "wait" takes both 2 and 2.0.
std::string need_number(const json& step, const char* key, bool whole) {
    const json& v = step[key];
    bool ok = whole ? v.is_number_integer() && v.get<long long>() >= 0 : v.is_number() && v.get<double>() >= 0;
    return ok ? "" : std::string("\"") + key + "\" needs " + (whole ? "a whole number" : "a number") + " of 0 or more";
}

// ---- The core kinds -------------------------------------------------------------------

StepResult run_wait(ScriptStep& s) {
    double seconds = s.json["wait"].get<double>();
    // The small margin absorbs rounding in the subtraction: 0.3 - 0.1 gives slightly less than 0.2
    // in doubles, which would cost a 0.2 second wait one more turn.
    return Time::real_time() - s.started_real_time + 1e-9 >= seconds ? StepResult::done() : StepResult::wait();
}

StepResult run_frames(ScriptStep& s) {
    auto n = s.json["frames"].get<std::uint64_t>();
    // A step begun in frame 5 with "frames": 10 ends in frame 15; 0 ends in the turn it began.
    return Time::frame_count() - s.started_frame >= n ? StepResult::done() : StepResult::wait();
}

// Checks only the shape of the step. The node, the operation and the argument's type are looked up
// in run_call, since the scene they belong to may not be loaded when the script is read.
std::string check_call(const json& step) {
    if (!step["call"].is_string() || step["call"].get<std::string>().find('#') == std::string::npos)
        return "\"call\" needs a component path \"/Path#Type\"";
    if (!step.contains("op") || !step["op"].is_string()) return "\"call\" needs an \"op\" naming the operation";
    return "";
}

StepResult run_call(ScriptStep& s) {
    std::string target = s.json["call"].get<std::string>();
    // Splits at the first '#': "/Menu/Play#Button" gives the path "/Menu/Play" and the type
    // "Button". check_call has made sure there is a '#'.
    std::string path = target.substr(0, target.find('#'));
    std::string type = target.substr(target.find('#') + 1);
    std::string name = s.json["op"].get<std::string>();
    Node* node = Scene::current().find_path(path);
    if (!node) return StepResult::fail("no node at \"" + path + "\"");
    Component* c = node->find_component(type);
    if (!c) return StepResult::fail("the node \"" + path + "\" has no " + type + " component");
    const OpInfo* op = c->type().op(name);
    if (!op) return StepResult::fail(c->type().name() + " has no operation \"" + name + "\"");
    // A missing "arg" becomes null, which fails each type test below, so the message says what the
    // operation takes. An operation without an argument ignores one that is given.
    const json arg = s.json.contains("arg") ? s.json["arg"] : json();
    OpArg value;
    switch (op->arg) {
    case ArgKind::None: break;
    case ArgKind::Bool:
        if (!arg.is_boolean()) return StepResult::fail(name + " takes a bool \"arg\"");
        value = arg.get<bool>();
        break;
    case ArgKind::Int:
        if (!arg.is_number_integer()) return StepResult::fail(name + " takes an int \"arg\"");
        value = arg.get<int>();
        break;
    case ArgKind::Float:
        // Whole numbers pass too, so "arg": 1 works for a float operation.
        if (!arg.is_number()) return StepResult::fail(name + " takes a number \"arg\"");
        value = arg.get<float>();
        break;
    case ArgKind::String:
        if (!arg.is_string()) return StepResult::fail(name + " takes a string \"arg\"");
        value = arg.get<std::string>();
        break;
    case ArgKind::Node: {
        if (!arg.is_string()) return StepResult::fail(name + " takes a node path \"arg\"");
        // The path is resolved when the step runs, so it can name a node created by earlier steps.
        Node* n = Scene::current().find_path(arg.get<std::string>());
        if (!n) return StepResult::fail("no node at \"" + arg.get<std::string>() + "\" for the argument");
        value = n;
        break;
    }
    }
    op->invoke(*c, value);
    return StepResult::done();
}

std::string check_until_log(const json& step) {
    if (!step["until_log"].is_string()) return "\"until_log\" needs the exact line as a string";
    if (step.contains("timeout")) return need_number(step, "timeout", false);
    return "";
}

StepResult run_until_log(ScriptStep& s) {
    const std::string line = s.json["until_log"].get<std::string>();
    const auto& lines = Log::captured();
    // A cursor past the end means the captured log has become shorter since the last match; the
    // search starts over from its first line.
    if (g_log_cursor > lines.size()) g_log_cursor = 0;
    // The search starts at the last match, not at the moment this step began, so a line logged
    // during earlier steps still counts. With lines A, B, A, waiting for B leaves the cursor at 2,
    // and waiting for A then finds the second A.
    for (std::size_t i = g_log_cursor; i < lines.size(); ++i) {
        if (lines[i].text == line) {
            g_log_cursor = i + 1;
            return StepResult::done();
        }
    }
    // Tested after the search, so a line that is already there is accepted even when the time is
    // up.
    double timeout = s.json.value("timeout", 10.0);
    if (Time::real_time() - s.started_real_time > timeout) {
        std::ostringstream why;
        why << "the line \"" << line << "\" was not logged within " << timeout << " s";
        return StepResult::fail(why.str());
    }
    return StepResult::wait();
}

std::string check_expect_setting(const json& step) {
    if (!step["expect_setting"].is_string()) return "\"expect_setting\" needs the key as a string";
    bool has_int = step.contains("int"), has_float = step.contains("float");
    // Equal flags cover both mistakes at once: neither key given, or both.
    if (has_int == has_float) return "\"expect_setting\" needs exactly one of \"int\" or \"float\"";
    if (has_int && !step["int"].is_number_integer()) return "\"int\" needs a whole number";
    if (has_float && !step["float"].is_number()) return "\"float\" needs a number";
    return "";
}

StepResult run_expect_setting(ScriptStep& s) {
    std::string key = s.json["expect_setting"].get<std::string>();
    // Asked first so that an absent key is reported as absent, not compared through a fallback
    // value.
    if (!StoredSettings::has_key(key)) return StepResult::fail("the setting \"" + key + "\" is not stored");
    if (s.json.contains("int")) {
        int want = s.json["int"].get<int>();
        // get_int rounds a stored float, so a stored 2.6 satisfies "int": 3.
        int got = StoredSettings::get_int(key);
        if (got != want)
            return StepResult::fail("the setting \"" + key + "\" is " + std::to_string(got) + ", expected " +
                                    std::to_string(want));
    } else {
        float want = s.json["float"].get<float>();
        float got = StoredSettings::get_float(key);
        // The tolerance is absolute: for an expected 0.5, a stored 0.50005 passes and 0.5002
        // fails.
        if (std::fabs(got - want) > 1e-4f)
            return StepResult::fail("the setting \"" + key + "\" is " + std::to_string(got) + ", expected " +
                                    std::to_string(want));
    }
    return StepResult::done();
}

StepResult run_quit(ScriptStep&) {
    Engine::current().request_quit(0);
    return StepResult::done();
}

// Registers the core kinds during static initialisation; the variable exists only to make the
// lambda run.
[[maybe_unused]] const bool core_kinds = [] {
    ScriptRunner::add_kind("wait", run_wait, [](const json& s) { return need_number(s, "wait", false); });
    ScriptRunner::add_kind("frames", run_frames, [](const json& s) { return need_number(s, "frames", true); });
    ScriptRunner::add_kind("call", run_call, check_call);
    ScriptRunner::add_kind("until_log", run_until_log, check_until_log);
    ScriptRunner::add_kind("expect_setting", run_expect_setting, check_expect_setting);
    ScriptRunner::add_kind("quit", run_quit);
    return true;
}();

} // namespace

// Adding a key that exists replaces its entry for scripts parsed afterwards. Runners already
// parsed hold their own copies of the handlers.
bool ScriptRunner::add_kind(std::string key, Kind kind, Check check) {
    kinds()[std::move(key)] = {std::move(kind), std::move(check)};
    return true;
}

std::optional<ScriptRunner> ScriptRunner::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the script";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), error);
}

std::optional<ScriptRunner> ScriptRunner::parse(const std::string& text, const std::string& label,
                                                std::string& error) {
    std::optional<json> parsed = parse_json(text, label, error);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    if (!doc.is_array()) {
        error = label + ": a script is a list of steps";
        return std::nullopt;
    }
    ScriptRunner runner;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& step = doc[i];
        std::string where = label + ": step " + std::to_string(i + 1) + " " + short_text(step);
        const KindEntry* entry = nullptr;
        if (step.is_object()) {
            for (auto& [key, value] : step.items()) {
                auto it = kinds().find(key);
                // Unknown keys are skipped as fields of the step, such as "op" or "timeout". A new
                // kind must therefore not take the name of a field another kind uses, or steps
                // with that field would count as two kinds.
                if (it == kinds().end()) continue;
                if (entry) {
                    error = where + ": a step is one kind, this one has two";
                    return std::nullopt;
                }
                entry = &it->second;
            }
        }
        // Steps that are not objects also end here, since no key was looked up for them.
        if (!entry) {
            std::string known;
            for (auto& [key, k] : kinds()) known += (known.empty() ? "" : ", ") + key;
            error = where + ": not a step (known kinds: " + known + ")";
            return std::nullopt;
        }
        if (entry->check) {
            if (std::string problem = entry->check(step); !problem.empty()) {
                error = where + ": " + problem;
                return std::nullopt;
            }
        }
        runner.m_steps.push_back(step);
        // m_kinds runs parallel to m_steps: the handler at an index belongs to the step at the
        // same index.
        runner.m_kinds.push_back(entry->run);
    }
    return runner;
}

void ScriptRunner::input() {
    if (m_failed) return;
    // The cursor outlives a runner, so a new script resets it before its first step and can match
    // any line captured so far.
    if (m_next == 0 && !m_step_started) g_log_cursor = 0;
    Engine& engine = Engine::current();
    // Several steps can finish in one turn. The quit test comes before each step, so the steps
    // after a requested quit are not run.
    while (m_next < m_steps.size() && !engine.quit_requested()) {
        // Stamped once per step, so a waiting step measures from its first turn; the fresh scratch
        // object keeps one step's memory from reaching the next.
        if (!m_step_started) {
            m_step_started = true;
            m_step_real_time = Time::real_time();
            m_step_frame = Time::frame_count();
            m_scratch = json::object();
        }
        ScriptStep step{m_steps[m_next], m_next + 1, m_step_frame == Time::frame_count(), m_step_real_time,
                        m_step_frame, m_scratch};
        StepResult result = m_kinds[m_next](step);
        // m_next and the start stamps stay as they are, so the next turn calls the same step
        // again.
        if (result.status == StepResult::Status::Wait) return;
        if (result.status == StepResult::Status::Failed) {
            // Makes every later input() return at once, so the failed step is neither repeated nor
            // passed over.
            m_failed = true;
            m_failure = "script step " + std::to_string(m_next + 1) + " " + short_text(m_steps[m_next]) + ": " +
                        result.message;
            Log::error(m_failure);
            engine.request_quit(1);
            return;
        }
        ++m_next;
        m_step_started = false;
    }
    // Skipped when a quit was already requested, so that request's exit code is not replaced by 0.
    // An empty script gets here on its first turn.
    if (m_next >= m_steps.size() && !engine.quit_requested()) engine.request_quit(0);
}

} // namespace engine
