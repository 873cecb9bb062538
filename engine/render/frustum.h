#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

/// The six planes of a view-projection's frustum, facing inwards, each normalised.
inline std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

/// Whether any of a sphere (centre, radius) may lie inside the planes.
inline bool sphere_visible(const std::array<glm::vec4, 6>& planes, const glm::vec4& sphere) {
    for (const auto& p : planes) {
        if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    }
    return true;
}

} // namespace engine
