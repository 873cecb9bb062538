/*
 * Each event is built as a JSON object, stamped with the wall-clock time and appended as one line
 * to a file looked up anew for every event. An explicitly opened path wins over the one beside the
 * stored settings, and with neither the event is dropped and the caller gets false.
 */
#include "engine/platform/analytics.h"

#include <chrono>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"

namespace engine {

namespace {

std::optional<std::filesystem::path>& opened() {
    static std::optional<std::filesystem::path> f;
    return f;
}

bool append(nlohmann::json line) {
    std::optional<std::filesystem::path> path = Analytics::file();
    if (!path) return false;
    line["time"] = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Names and data may come from outside (a content file, a network): bytes that are not
    // UTF-8 are replaced rather than letting the encoder throw into the frame loop.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream out(*path, std::ios::app);
    // A stream that failed to open is still failed at the next check, so open and write errors
    // share one warning.
    if (out) out << text << '\n';
    if (!out) {
        Log::warn("analytics: could not write to " + path->string());
        return false;
    }
    return true;
}

// An array [1, 2] becomes {"value": [1, 2]}, and null becomes {"value": null}.
nlohmann::json checked_data(const nlohmann::json& data) {
    return data.is_object() ? data : nlohmann::json{{"value", data}};
}

} // namespace

void Analytics::open(const std::filesystem::path& file) { opened() = file; }
void Analytics::close() { opened().reset(); }

std::optional<std::filesystem::path> Analytics::file() {
    if (opened()) return opened();
    if (StoredSettings::is_open()) return StoredSettings::path().parent_path() / "analytics.jsonl";
    return std::nullopt;
}

bool Analytics::event(const std::string& kind, const nlohmann::json& fields, const nlohmann::json& data) {
    // Fields that are not an object are discarded. The line's own keys are assigned afterwards, so
    // they overwrite a caller's "event", "data" or "time".
    nlohmann::json line = fields.is_object() ? fields : nlohmann::json::object();
    line["event"] = kind;
    line["data"] = checked_data(data);
    return append(std::move(line));
}

bool Analytics::custom_event(const std::string& name, const nlohmann::json& data) {
    return event("custom", {{"name", name}}, data);
}

} // namespace engine
