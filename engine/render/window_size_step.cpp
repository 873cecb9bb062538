// {"window_size": [2400, 1080]}: resizes the window, as a player dragging its corner or a
// phone turning would, so a script can look at the interface at another size.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/window.h"

namespace engine {

namespace {

// Both limits are inclusive: a side of 64 passes and 63 is refused.
constexpr int smallest = 64;
constexpr int largest = 8192;

// Returns the complaint, or an empty string to accept the step. The shape test short-circuits, so
// the sides are indexed once there are known to be two; [800, 600.5] is refused for its fraction.
std::string check_window_size_step(const nlohmann::json& step) {
    const nlohmann::json& size = step["window_size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer())
        return "\"window_size\" needs [width, height] in whole pixels";
    for (const auto& side : size) {
        const int v = side.get<int>();
        if (v < smallest || v > largest)
            return "\"window_size\" sides must be " + std::to_string(smallest) + " to " + std::to_string(largest) +
                   " pixels, not " + std::to_string(v);
    }
    return "";
}

// Reads the sides without testing them, relying on the check registered with it. Without a window
// it warns and still reports done, so the script carries on.
StepResult run_window_size_step(ScriptStep& s) {
    RenderSubsystem* r = RenderSubsystem::current();
    if (!r || !r->has_window()) {
        Log::warn("render: no window in this run; window_size step skipped");
        return StepResult::done();
    }
    const int width = s.json["window_size"][0].get<int>();
    const int height = s.json["window_size"][1].get<int>();
    r->window()->resize(width, height);
    Log::info("render: window " + std::to_string(r->width()) + "x" + std::to_string(r->height()));
    return StepResult::done();
}

// The initialiser does the work: the step kind is registered during static initialisation, and the
// bool just gives that call a place to run.
const bool registered = ScriptRunner::add_kind("window_size", run_window_size_step, check_window_size_step);

} // namespace

} // namespace engine
