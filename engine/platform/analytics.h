#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// The game's analytics events, appended one JSON object a line to "analytics.jsonl" in
/// the data folder:
///   {"time": <unix seconds>, "event": "level_start", "level": "level_start", "data": {"level_index": 4}}
/// Custom events carry "event": "custom" and their own "name".
class Analytics {
public:
    /// Writes to `file` from now on (a test, or the program's data folder).
    static void open(const std::filesystem::path& file);
    static void close();
    /// The file events go to: the one opened, else "analytics.jsonl" beside the stored
    /// settings, else none.
    static std::optional<std::filesystem::path> file();

    /// Standard events; false when the event could not be written (no file, a disk error).
    static bool level_start(const std::string& level_name, const nlohmann::json& data = nlohmann::json::object());
    static bool level_complete(const std::string& level_name,
                               const nlohmann::json& data = nlohmann::json::object());
    static bool custom_event(const std::string& name, const nlohmann::json& data = nlohmann::json::object());
};

} // namespace engine
