#pragma once

// The route the autopilot drives, flattened onto the ground: a polyline of the level's
// route points with the distance along it of every point, how sharply it turns there,
// and the bus's progress along it. Pure geometry, so it is tested without a scene.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace game::autopilot {

/// Where a position lies on the route.
struct RouteSpot {
    /// Metres along the route from its first point.
    float along = 0;
    /// Signed distance from the route, metres: positive to the right of the way it runs.
    float offset = 0;
    /// Index of the segment (from point `segment` to `segment + 1`).
    std::size_t segment = 0;
};

class RoutePlan {
public:
    RoutePlan() = default;
    /// Points in driving order (y is ignored). Points closer than 1 cm to the one before are
    /// dropped; fewer than two points make an empty plan.
    explicit RoutePlan(const std::vector<glm::vec3>& points);

    bool empty() const { return m_points.size() < 2; }
    std::size_t size() const { return m_points.size(); }
    const glm::vec2& point(std::size_t i) const { return m_points[i]; }
    /// Metres along the route at point `i`.
    float along_at(std::size_t i) const { return m_along[i]; }
    float length() const { return m_along.empty() ? 0.0f : m_along.back(); }

    /// The spot on the route nearest to `p`, searched only among segments from `from_along`
    /// - `back` to `from_along` + `ahead` metres, so a route that doubles back on itself
    /// does not make the bus jump to a later leg.
    RouteSpot locate(const glm::vec2& p, float from_along, float back = 5.0f, float ahead = 40.0f) const;
    /// The point `along` metres from the start; beyond either end the end segment runs straight on.
    glm::vec2 at(float along) const;
    /// The unit direction of the route at `along`.
    glm::vec2 direction_at(float along) const;
    /// The point of the route nearest to `p` over the whole route, as metres along it.
    float nearest_along(const glm::vec2& p) const;

    /// The highest speed (m/s) at which a vehicle at `along` can still slow down, braking at
    /// `decel` m/s^2, to the speed each corner ahead within `horizon` metres allows with a
    /// sideways acceleration of `lateral` m/s^2.
    float corner_speed_limit(float along, float lateral, float decel, float horizon) const;
    /// How sharply the route turns at point `i`: the turn angle over the length it spans (1/m).
    float curvature_at(std::size_t i) const { return m_curvature[i]; }

private:
    std::vector<glm::vec2> m_points;
    std::vector<float> m_along;
    std::vector<float> m_curvature;
};

/// Speed (m/s) from which braking at `decel` stops exactly `distance` metres on.
float stopping_speed(float distance, float decel);

/// Flattens a world position onto the route's ground plane.
inline glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

} // namespace game::autopilot
