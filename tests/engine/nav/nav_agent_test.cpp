/*
 * Runs a NavAgent for a counted number of frames and checks the speed, position and heading it
 * ends up with. Expected values are worked out from the fixture's 1/60 s frame, so a changed
 * speed, distance or frame count means redoing the sum behind them. The agent's fields and its
 * first goal are set before a frame runs, and the table-driven tests drop the car before the next
 * case. The last test puts a PathMover on the same node, which hands the agent one waypoint after
 * another.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/nav/heading.h"
#include "engine/nav/nav_agent.h"
#include "route_fixture.h"

using engine::NavAgent;
using glm::vec3;

namespace test {

class NavAgentTest : public RouteTest {
protected:
    NavAgent* agent(vec3 at, float speed, float acceleration) {
        engine::Node* n = scene().create("Car");
        n->set_local_position(at);
        auto* a = n->add_component<NavAgent>();
        a->speed = speed;
        a->acceleration = acceleration;
        return a;
    }
};

TEST_F(NavAgentTest, AcceleratesToItsSpeedAndReportsIt) {
    struct Case {
        float speed, acceleration;
        int frames;
        float expected_speed;
    };
    const Case cases[] = {
        {5, 10, 15, 2.5f}, // a quarter of a second at 10 per second squared
        {5, 10, 30, 5},    // at cruise after half a second
        {5, 10, 120, 5},   // and it holds there
        {5, 0, 1, 5},      // no acceleration: at cruise at once
        {3, 100, 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " at " << c.acceleration << " after " << c.frames);
        NavAgent* a = agent(vec3(0), c.speed, c.acceleration);
        a->set_destination(vec3(0, 0, -1000));
        float fastest = 0;
        // The top speed is taken frame by frame, since an overshoot that settles again would not
        // show in the final reading.
        for (int i = 0; i < c.frames; ++i) {
            frames(1);
            fastest = std::max(fastest, a->current_speed());
        }
        EXPECT_NEAR(a->current_speed(), c.expected_speed, 1e-3f);
        EXPECT_LE(fastest, c.speed + 1e-4f);
        EXPECT_NEAR(glm::length(a->velocity()), a->current_speed(), 1e-4f);

        // What it reports is what it does.
        float z = a->node().world_position().z;
        frames(1);
        // The speed is read after the extra frame because that frame's step was made at the new
        // speed. In the first case 2.5 has grown by 10 / 60 to 2.667, a step of 0.0444.
        float expected_step = std::min(c.speed, a->current_speed()) / 60.0f;
        EXPECT_NEAR(z - a->node().world_position().z, expected_step, 1e-4f);
        drop(a);
    }
}

TEST_F(NavAgentTest, BrakesToAStandAtItsDestinationAndKeepsItsHeight) {
    struct Case {
        float acceleration;
        float stopping_distance;
    };
    // Speeding up to 6 at 4 per second squared takes 36 / 8 = 4.5 units, and braking at the same
    // rate takes as much. With 10 units to go the car just reaches cruise; with 8.5 it has to
    // brake before that. Acceleration 0 must stop as exactly from full speed.
    const Case cases[] = {{4, 0}, {4, 1.5f}, {0, 0}, {0, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acceleration << ", stopping at " << c.stopping_distance);
        NavAgent* a = agent(vec3(0, 0.7f, 0), 6, c.acceleration);
        a->stopping_distance = c.stopping_distance;
        // The goal lies 4.3 above the car, yet the car must arrive while keeping its own height of
        // 0.7.
        a->set_destination(vec3(10, 5, 0));
        float furthest = 0;
        for (int i = 0; i < 600; ++i) {
            frames(1);
            furthest = std::max(furthest, a->node().world_position().x);
        }
        vec3 p = a->node().world_position();
        EXPECT_TRUE(a->has_arrived());
        EXPECT_FLOAT_EQ(a->current_speed(), 0);
        EXPECT_NEAR(p.x, 10 - c.stopping_distance, 1e-3f);
        EXPECT_LE(furthest, 10 - c.stopping_distance + 1e-3f);
        EXPECT_FLOAT_EQ(p.y, 0.7f);
        EXPECT_FLOAT_EQ(p.z, 0);
        drop(a);
    }
}

TEST_F(NavAgentTest, TurnsTowardItsWayAtItsAngularSpeed) {
    struct Case {
        float angular_speed;
        int frames;
        float heading_degrees;
    };
    // Facing -Z and sent toward +X: the whole turn is -90 degrees.
    const Case cases[] = {{90, 30, -45}, {90, 120, -90}, {0, 1, -90}};
    // At 90 degrees a second 30 frames turn it by 45. 120 frames would allow 180, so the turn has
    // to end at the 90 it needs. An angular speed of 0 makes the whole turn in one frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angular_speed << " after " << c.frames);
        NavAgent* a = agent(vec3(0), 1, 0);
        a->angular_speed = c.angular_speed;
        a->set_destination(vec3(100, 0, 0));
        frames(c.frames);
        EXPECT_NEAR(glm::degrees(engine::heading_of(a->node().world_rotation())), c.heading_degrees, 0.5f);
        drop(a);
    }
}

TEST_F(NavAgentTest, FollowsATargetNodeAndStandsWithoutOne) {
    NavAgent* a = agent(vec3(0), 4, 0);
    engine::Node* goal = scene().create("Goal");
    goal->set_local_position(vec3(2, 0, 0));
    a->target = goal;
    frames(60);
    EXPECT_NEAR(a->node().world_position().x, 2, 1e-3f);

    goal->set_local_position(vec3(2, 0, 3));
    frames(60);
    EXPECT_NEAR(glm::distance(a->node().world_position(), vec3(2, 0, 3)), 0, 1e-3f);

    // The frame after destroy() lets the loss of the goal reach the agent before its position is
    // noted.
    engine::destroy(goal);
    frames(1);
    EXPECT_FALSE(a->has_destination());
    vec3 stood = a->node().world_position();
    frames(30);
    EXPECT_EQ(a->node().world_position(), stood);
}

TEST_F(NavAgentTest, ACarOnALoopingRouteCruisesThroughItsWaypoints) {
    // Whichever of the two components comes first on the node, the car takes each next
    // waypoint without braking or missing a frame.
    for (bool agent_first : {false, true}) {
        SCOPED_TRACE(agent_first ? "agent first" : "mover first");
        Marks::seen().clear();
        engine::Node* r = route({{0, 0, 0}, {20, 0, 0}, {20, 0, -20}, {0, 0, -20}}, true);
        engine::Node* car = scene().create("Car");
        NavAgent* a = agent_first ? car->add_component<NavAgent>() : nullptr;
        auto* m = car->add_component<engine::PathMover>();
        if (!agent_first) a = car->add_component<NavAgent>();
        m->path = r;
        m->speed = 5;
        m->loop = true;
        a->acceleration = 10;
        a->stopping_distance = 0.5f;
        mark_all(m, 4);

        // A second to get going: 5 is reached after half of it, so the slowest speed below covers
        // cruising only. About 3.75 units are covered here and 100 more in the loop, which ends
        // between the waypoints at 100 and 120.
        frames(60);
        float slowest = 100, shortest_step = 100;
        for (int i = 0; i < 60 * 20; ++i) { // a lap and a quarter: 100 units at 5 a second
            vec3 before = car->world_position();
            frames(1);
            slowest = std::min(slowest, a->current_speed());
            shortest_step = std::min(shortest_step, glm::distance(before, car->world_position()));
        }
        EXPECT_FLOAT_EQ(slowest, 5);
        EXPECT_NEAR(shortest_step, 5.0f / 60.0f, 1e-4f);
        EXPECT_EQ(joined_marks(), "0 1 2 3 0 1");
        // The agent's speed is not set in this test; it has to come from the mover.
        EXPECT_FLOAT_EQ(a->speed, 5);
        drop(m);
    }
}

} // namespace test
