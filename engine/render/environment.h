#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The scene's sky, ambient light and fog, from the "environment" block of its file:
///   "environment": { "sky": [r,g,b], "horizon": [r,g,b], "ground": [r,g,b], "ambient": 0.45,
///                    "fog": { "color": [r,g,b], "start": 80, "end": 400 } }
/// Every key is optional; fog without a colour takes the horizon's.
struct Environment {
    glm::vec3 sky{0.32f, 0.55f, 0.88f};     ///< straight up
    glm::vec3 horizon{0.74f, 0.84f, 0.94f}; ///< at eye level, and the default fog colour
    glm::vec3 ground{0.36f, 0.34f, 0.30f};  ///< light bounced up from below
    float ambient = 0.6f;
    bool fog = true;
    glm::vec3 fog_color{0.74f, 0.84f, 0.94f};
    float fog_start = 80.0f;
    float fog_end = 450.0f;

    /// Reads a block; a bad value is logged with its key and the default kept.
    static Environment from_json(const nlohmann::json& block);
};

} // namespace engine
