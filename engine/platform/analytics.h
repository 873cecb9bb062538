#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// Analytics events, appended one JSON object a line to "analytics.jsonl" in the data
/// folder: the time, the event's kind, the fields that name what it is about, and its data:
///   {"time": <unix seconds>, "event": "custom", "name": "shop_open", "data": {"visits": 2}}
/// The engine only writes the lines; what the events are is the program's business.
class Analytics {
public:
    /// Writes to `file` from now on (a test, or the program's data folder).
    static void open(const std::filesystem::path& file);
    static void close();
    /// The file events go to: the one opened, else "analytics.jsonl" beside the stored
    /// settings, else none.
    static std::optional<std::filesystem::path> file();

    /// Appends one event of `kind` with the top-level `fields` (an object; "time", "event"
    /// and "data" are the line's own) and `data`, which is wrapped as {"value": data} when it
    /// is not an object. False when the event could not be written (no file, a disk error).
    static bool event(const std::string& kind, const nlohmann::json& fields,
                      const nlohmann::json& data = nlohmann::json::object());
    /// A custom event: kind "custom" with its own "name".
    static bool custom_event(const std::string& name, const nlohmann::json& data = nlohmann::json::object());
};

} // namespace engine
