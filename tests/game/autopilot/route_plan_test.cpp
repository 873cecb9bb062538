#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/autopilot/route_plan.h"

namespace {

using game::autopilot::RoutePlan;

/// North 50 m (along -z), then a right-angle turn east 50 m, points every 5 m.
RoutePlan corner_route() {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 10; ++i) points.push_back({0, 0, -5.0f * i});
    for (int i = 1; i <= 10; ++i) points.push_back({5.0f * i, 0, -50});
    return RoutePlan(points);
}

TEST(RoutePlan, LocatesPositionsAlongAndBesideTheRoute) {
    RoutePlan route = corner_route();
    ASSERT_FALSE(route.empty());
    EXPECT_FLOAT_EQ(route.length(), 100.0f);
    struct Case {
        glm::vec2 where;
        float along, offset;
    } cases[] = {
        {{0, -20}, 20, 0},      // on the first leg
        {{1.5f, -20}, 20, 1.5f}, // right of it (east, heading north)
        {{-2, -30}, 30, -2},    // left of it
        {{20, -49}, 70, 1},     // second leg: heading east (+x), south (+z) is on the right
        {{0, 5}, 0, 0},         // behind the start: clamped to it
    };
    for (const Case& c : cases) {
        auto spot = route.locate(c.where, c.along, 10, 10);
        EXPECT_NEAR(spot.along, c.along, 1e-3) << c.where.x << "," << c.where.y;
        EXPECT_NEAR(std::abs(spot.offset), std::abs(c.offset), 1e-3) << c.where.x << "," << c.where.y;
        if (c.offset != 0) {
            EXPECT_EQ(spot.offset > 0, c.offset > 0) << c.where.x << "," << c.where.y;
        }
    }
}

TEST(RoutePlan, ARouteThatDoublesBackKeepsTheLegTheBusIsOn) {
    // Out 60 m north and back 4 m to the side: both legs pass close to (2, -30).
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 12; ++i) points.push_back({0, 0, -5.0f * i});
    for (int i = 0; i <= 12; ++i) points.push_back({4, 0, -60 + 5.0f * i});
    RoutePlan route(points);
    EXPECT_NEAR(route.locate({2.1f, -30}, 28).along, 30, 0.2);
    EXPECT_NEAR(route.locate({1.9f, -30}, 92).along, 94, 0.3);
    // Searched over the whole route it takes the nearer leg.
    EXPECT_NEAR(route.nearest_along({3.5f, -30}), 94, 0.3);
}

TEST(RoutePlan, PointsBeyondTheEndsRunStraightOn) {
    RoutePlan route = corner_route();
    EXPECT_NEAR(glm::distance(route.at(110), glm::vec2(60, -50)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(route.at(-5), glm::vec2(0, 5)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(route.at(55), glm::vec2(5, -50)), 0, 1e-3);
}

TEST(RoutePlan, CornersSlowTheWayToThemAndNotAfter) {
    RoutePlan route = corner_route();
    const float lateral = 2.0f, decel = 1.5f;
    // The turn at 50 m: 90 degrees over 5 m.
    const float at_corner = std::sqrt(lateral / (1.5707963f / 5.0f));
    EXPECT_NEAR(route.corner_speed_limit(50, lateral, decel, 100), at_corner, 1e-3);
    // 30 m before it there is room to brake from faster.
    EXPECT_NEAR(route.corner_speed_limit(20, lateral, decel, 100),
                std::sqrt(at_corner * at_corner + 2 * decel * 30), 1e-3);
    // Beyond the horizon, or once past, the corner does not count.
    EXPECT_GT(route.corner_speed_limit(20, lateral, decel, 20), 1000);
    EXPECT_GT(route.corner_speed_limit(60, lateral, decel, 100), 1000);
}

TEST(RoutePlan, FewerThanTwoDistinctPointsIsNoRoute) {
    EXPECT_TRUE(RoutePlan(std::vector<glm::vec3>{}).empty());
    EXPECT_TRUE(RoutePlan(std::vector<glm::vec3>{{1, 0, 1}, {1, 0.5f, 1.001f}}).empty());
    EXPECT_EQ(RoutePlan().locate({3, 3}, 0).along, 0);
}

} // namespace

// A spot outside the search window is found around the nearest spot of the whole route; a
// point or a route that is no finite place used to send that search round without end (a
// stack overflow found by fuzzing a scene with a broken route).
TEST(RoutePlan, ASpotOutsideTheWindowIsFoundAndNowhereGivesTheStartTable) {
    RoutePlan route = corner_route();
    EXPECT_NEAR(route.locate({50, -50}, 300).along, 100, 1e-3) << "far from the window";
    const float nan = std::numeric_limits<float>::quiet_NaN(), endless = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        glm::vec2 where;
    };
    std::vector<glm::vec3> corner;
    for (int i = 0; i <= 10; ++i) corner.push_back({0, 0, -5.0f * i});
    const Case cases[] = {
        {"a point that is no number", corner, {nan, -10}},
        {"a point at no distance", corner, {endless, -10}},
        {"a route through no number", {{0, 0, 0}, {nan, 0, -5}, {0, 0, -10}}, {0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoutePlan broken(c.points);
        EXPECT_EQ(broken.locate(c.where, 500).along, 0);
        EXPECT_EQ(broken.nearest_along(c.where), 0);
    }
}
