#pragma once

// Scripts: a JSON list of steps that drive a run from its first frame, for tests and
// demonstrations. Each step is an object whose first known key says what it is:
//   {"wait": 1.5}                      real seconds of the run
//   {"frames": 10}
//   {"call": "/Path#Type", "op": "Name", "arg": value}
//   {"until_log": "exact line", "timeout": 5}
//   {"expect_setting": "key", "int": 3} or {"expect_setting": "key", "float": 0.5}
//   {"quit": true}
// Modules add their own kinds (keys, clicks, screenshots) with ScriptRunner::add_kind.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace engine {

/// One step while it runs.
struct ScriptStep {
    const nlohmann::json& json;
    std::size_t index;          ///< from 1, for messages
    bool first;                 ///< true on the step's first frame
    double started_real_time;   ///< Time::real_time() when the step began
    std::uint64_t started_frame;
    nlohmann::json& scratch;    ///< the step's own memory between frames
};

/// What a step says after a turn.
struct StepResult {
    enum class Status { Done, Wait, Failed } status = Status::Done;
    std::string message; ///< why it failed

    static StepResult done() { return {}; }
    static StepResult wait() { return {Status::Wait, {}}; }
    static StepResult fail(std::string why) { return {Status::Failed, std::move(why)}; }
};

/// Runs a script at the start of every frame until it ends or a step fails; either way
/// it asks the engine to quit (0 at the end, 1 on a failure).
class ScriptRunner : public Subsystem {
public:
    using Kind = std::function<StepResult(ScriptStep&)>;

    /// Checks a step of a kind when the script is read: an error text, or empty.
    using Check = std::function<std::string(const nlohmann::json& step)>;

    /// Adds a kind of step, recognised by `key` being present in the step.
    static bool add_kind(std::string key, Kind kind, Check check = nullptr);
    /// Reads and checks a script file: a list of objects with known kinds.
    static std::optional<ScriptRunner> load(const std::filesystem::path& file, std::string& error);
    static std::optional<ScriptRunner> parse(const std::string& text, const std::string& label, std::string& error);

    void input() override;

    bool finished() const { return m_next >= m_steps.size(); }
    bool failed() const { return m_failed; }
    /// "script step 3 {...}: why", after a failure.
    const std::string& failure() const { return m_failure; }
    std::size_t step_count() const { return m_steps.size(); }
    /// The step running now, from 1.
    std::size_t current_step() const { return m_next + 1; }

private:
    std::vector<nlohmann::json> m_steps;
    std::vector<Kind> m_kinds;
    std::size_t m_next = 0;
    bool m_step_started = false;
    double m_step_real_time = 0;
    std::uint64_t m_step_frame = 0;
    nlohmann::json m_scratch;
    bool m_failed = false;
    std::string m_failure;
};

} // namespace engine
