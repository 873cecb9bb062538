/*
 * Builds an Environment from JSON by starting with the struct's defaults and overwriting one field
 * at a time. Both readers keep the same contract: a missing key is silent, a value of the wrong
 * kind is logged, and either way the output keeps what it held. The order of reads matters,
 * because the fog colour is seeded from the horizon and the fog range is judged once both ends are
 * known.
 */
#include "engine/render/environment.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_limits.h"
#include "engine/core/log.h"

namespace engine {

namespace {

void read_color(const nlohmann::json& block, const char* key, glm::vec3& out) {
    if (!block.contains(key)) return;
    const auto& v = block[key];
    bool ok = v.is_array() && v.size() == 3;
    // The size test comes first and the loop stops at the first entry that is not a number, so no
    // index goes past the array.
    for (std::size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number();
    if (!ok) {
        Log::error(std::string("render: environment \"") + key + "\" needs three numbers [r, g, b], found " + json_excerpt(v));
        return;
    }
    out = glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// `where` only prefixes the key in the log, so "fog." and "start" are reported as "fog.start".
void read_number(const nlohmann::json& block, const std::string& where, const char* key, float& out) {
    if (!block.contains(key)) return;
    if (!block[key].is_number()) {
        Log::error("render: environment \"" + where + key + "\" needs a number, found " + json_excerpt(block[key]));
        return;
    }
    out = block[key].get<float>();
}

} // namespace

Environment Environment::from_json(const nlohmann::json& block) {
    Environment e;
    if (!block.is_object()) return e;
    read_color(block, "sky", e.sky);
    read_color(block, "horizon", e.horizon);
    read_color(block, "ground", e.ground);
    read_number(block, "", "ambient", e.ambient);
    // Must stay after the horizon is read and before the fog block, so that a missing or bad fog
    // "color" leaves the horizon's colour in place.
    e.fog_color = e.horizon;
    if (block.contains("fog")) {
        const auto& fog = block["fog"];
        if (fog.is_boolean()) {
            e.fog = fog.get<bool>();
        } else if (fog.is_object()) {
            read_color(fog, "color", e.fog_color);
            read_number(fog, "fog.", "start", e.fog_start);
            read_number(fog, "fog.", "end", e.fog_end);
            // Compares the merged values, so one given end can clash with the other's default:
            // "start": 500 alone meets the default end of 450 and turns fog off.
            if (e.fog_end <= e.fog_start) {
                Log::error("render: environment fog ends (" + std::to_string(e.fog_end) + ") before it starts (" +
                           std::to_string(e.fog_start) + "); fog is off");
                e.fog = false;
            }
        } else {
            Log::error("render: environment \"fog\" needs an object or false, found " + json_excerpt(fog));
        }
    }
    return e;
}

} // namespace engine
