#include "game/autopilot/route_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::autopilot {

namespace {

/// A straight stretch allows any speed; this stands for "no corner".
constexpr float k_no_limit = 1.0e6f;

/// Right of a unit direction on the ground (x, z): forward -z has +x on its right.
glm::vec2 right_of(const glm::vec2& d) { return {-d.y, d.x}; }

} // namespace

// From v² = 2·a·d: braking at 2 m/s² with 25 m left allows 10 m/s. Negative inputs count as 0,
// which keeps the root real.
float stopping_speed(float distance, float decel) {
    return std::sqrt(2.0f * std::max(decel, 0.0f) * std::max(distance, 0.0f));
}

RoutePlan::RoutePlan(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points) {
        glm::vec2 q = flat(p);
        // Compares with the last point kept, not the last one given. This leaves no segment of
        // near-zero length, which locate, at and direction_at would divide by.
        if (!m_points.empty() && glm::distance(q, m_points.back()) < 0.01f) continue;
        m_points.push_back(q);
    }
    if (m_points.size() < 2) {
        m_points.clear();
        return;
    }
    m_along.assign(m_points.size(), 0.0f);
    for (std::size_t i = 1; i < m_points.size(); ++i)
        m_along[i] = m_along[i - 1] + glm::distance(m_points[i - 1], m_points[i]);
    // The first and last points keep curvature 0, since a turn needs a segment on both sides.
    m_curvature.assign(m_points.size(), 0.0f);
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        glm::vec2 a = m_points[i] - m_points[i - 1];
        glm::vec2 b = m_points[i + 1] - m_points[i];
        float la = glm::length(a), lb = glm::length(b);
        // Cross and dot product give the unsigned turn angle, 0 to pi. A right angle between two
        // 10 m segments gives 1.571 / 10, about 0.157 per metre.
        float turn = std::abs(std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)));
        m_curvature[i] = turn / (0.5f * (la + lb));
    }
}

namespace {

/// The spot of the route nearest to `p` among the segments that overlap [lo, hi] of the
/// way along; false when no segment there gives a distance (none overlaps, or the point or
/// the route is no finite place).
bool nearest_in(const std::vector<glm::vec2>& points, const std::vector<float>& along, const glm::vec2& p, float lo,
                float hi, RouteSpot& best) {
    float best_d2 = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (along[i + 1] < lo || along[i] > hi) continue;
        glm::vec2 a = points[i], b = points[i + 1];
        glm::vec2 ab = b - a;
        float len = along[i + 1] - along[i];
        float t = std::clamp(glm::dot(p - a, ab) / (len * len), 0.0f, 1.0f);
        glm::vec2 q = a + ab * t;
        float d2 = glm::dot(p - q, p - q);
        if (d2 < best_d2) {
            best_d2 = d2;
            glm::vec2 dir = ab / len;
            best.segment = i;
            best.along = along[i] + t * len;
            best.offset = glm::dot(p - q, right_of(dir));
        }
    }
    return best_d2 < std::numeric_limits<float>::max();
}

} // namespace

RouteSpot RoutePlan::locate(const glm::vec2& p, float from_along, float back, float ahead) const {
    RouteSpot best;
    if (empty()) return best;
    if (nearest_in(m_points, m_along, p, from_along - back, from_along + ahead, best)) return best;
    // Nothing in the window (the bus was put back far from where it was): the window around
    // the nearest spot of the whole route. A point that is nowhere on it gets the start.
    const float endless = std::numeric_limits<float>::infinity();
    RouteSpot nearest;
    if (!nearest_in(m_points, m_along, p, -endless, endless, nearest)) return best;
    nearest_in(m_points, m_along, p, nearest.along - back, nearest.along + ahead, best);
    return best;
}

float RoutePlan::nearest_along(const glm::vec2& p) const {
    RouteSpot spot;
    if (!empty()) nearest_in(m_points, m_along, p, -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity(), spot);
    return spot.along;
}

glm::vec2 RoutePlan::at(float along) const {
    if (empty()) return {};
    // Past either end the route runs straight on, so a look-ahead near the last stop still
    // has a point to aim at.
    if (along < 0) return m_points.front() + direction_at(0) * along;
    if (along > length()) return m_points.back() + direction_at(length()) * (along - length());
    // upper_bound finds the first point beyond along, and the one before it starts the segment.
    // With points at 0, 10 and 25 m, along = 12 gives i = 1 and a fraction of 2/15.
    auto it = std::upper_bound(m_along.begin(), m_along.end(), along);
    std::size_t i = it == m_along.begin() ? 0 : static_cast<std::size_t>(it - m_along.begin()) - 1;
    if (i + 1 >= m_points.size()) return m_points.back();
    float len = m_along[i + 1] - m_along[i];
    return m_points[i] + (m_points[i + 1] - m_points[i]) * ((along - m_along[i]) / len);
}

glm::vec2 RoutePlan::direction_at(float along) const {
    if (empty()) return {0, -1};
    along = std::clamp(along, 0.0f, length());
    auto it = std::upper_bound(m_along.begin(), m_along.end(), along);
    std::size_t i = it == m_along.begin() ? 0 : static_cast<std::size_t>(it - m_along.begin()) - 1;
    // At the very end the search yields the last point, which starts no segment, so the final
    // segment is used.
    i = std::min(i, m_points.size() - 2);
    return glm::normalize(m_points[i + 1] - m_points[i]);
}

float RoutePlan::corner_speed_limit(float along, float lateral, float decel, float horizon) const {
    float limit = k_no_limit;
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        float ahead = m_along[i] - along;
        // A corner counts until it is 2 m behind, holding its speed while the bus passes the
        // point. Skipping tiny curvatures also avoids dividing by zero below.
        if (ahead < -2.0f || ahead > horizon || m_curvature[i] < 1e-4f) continue;
        // Corner speed comes from v² = lateral / curvature. With lateral 2 and curvature 0.02 that
        // is 10 m/s; 100 m before it, braking at 1.5, the limit is sqrt(100 + 300) = 20 m/s.
        float corner = std::sqrt(lateral / m_curvature[i]);
        limit = std::min(limit, std::sqrt(corner * corner + 2.0f * decel * std::max(ahead, 0.0f)));
    }
    return limit;
}

} // namespace game::autopilot
