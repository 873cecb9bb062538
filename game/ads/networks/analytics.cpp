/*
 * Each function forwards one progress event to the engine's analytics, passing the level name as
 * the "level" field and returning the engine's result unchanged.
 */
#include "game/ads/networks/analytics.h"

#include "engine/platform/analytics.h"

namespace game::ads::analytics {

bool level_start(const std::string& level_name, const nlohmann::json& data) {
    return engine::Analytics::event("level_start", {{"level", level_name}}, data);
}

bool level_complete(const std::string& level_name, const nlohmann::json& data) {
    return engine::Analytics::event("level_complete", {{"level", level_name}}, data);
}

} // namespace game::ads::analytics
