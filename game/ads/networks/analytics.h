#pragma once

// The analytics service's standard events of a game's progress. On the desktop (and until a
// phone binding of the service takes their place) they go to the engine's analytics file:
//   {"time": ..., "event": "level_start", "level": "level_start", "data": {"level_index": 4}}

#include <string>

#include <nlohmann/json.hpp>

namespace game::ads::analytics {

/// The service's level-start event for the level named `level_name`, with `data` as its
/// extra data. False when the event could not be sent.
bool level_start(const std::string& level_name, const nlohmann::json& data = nlohmann::json::object());
/// The service's level-complete event.
bool level_complete(const std::string& level_name, const nlohmann::json& data = nlohmann::json::object());

} // namespace game::ads::analytics
