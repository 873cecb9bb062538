/*
 * Walks a PathMover along small routes and checks which waypoint events ran, in what order, and
 * where the walker stands afterwards. A test builds a route and a stopped walker, sets its fields,
 * binds events to waypoints, calls start() and then runs frames of 1/60 s. The events append to
 * the one list behind Marks::seen(), so cases that compare marks clear it first. Frame counts
 * follow from distance over speed, mostly with some to spare. The last tests load the same setup
 * from scene text, where targets and operations are bound by name.
 */
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/heading.h"
#include "engine/nav/nav_agent.h"
#include "route_fixture.h"

using engine::Node;
using engine::PathMover;
using glm::vec3;

namespace test {

/// A seat on a walker's route: sitting down notes the waypoint it sat at and halts the
/// walker, as a rider taking a seat does.
class Seat : public engine::Component {
    BUSWAY_COMPONENT(Seat)
public:
    int sat_at = -1;
    // Runs from inside the mover's own waypoint event, so current_index() is the waypoint being
    // passed. The mover is left disabled as well as stopped, and has to be enabled again before
    // the next start().
    void SitDown() {
        auto* m = get_component<PathMover>();
        sat_at = m->current_index();
        m->stop();
        m->set_enabled(false);
    }
};
BUSWAY_REGISTER(Seat) {
    // The name given here is the one an event uses to look the operation up through type().op().
    type.op("SitDown", &Seat::SitDown);
}

namespace {

// Waypoint i stands at x = 2i, so the whole route is 8 units long. The square below is also 8
// units round once its closing leg is counted.
const std::vector<vec3> line = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}};
const std::vector<vec3> square = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

} // namespace

using PathMoverTest = RouteTest;

TEST_F(PathMoverTest, SpeedZeroStandsAndResumesWhereItStood) {
    for (bool with_agent : {false, true}) {
        SCOPED_TRACE(with_agent ? "on an agent" : "on its own");
        Marks::seen().clear();
        PathMover* m = mover(route(line), 0);
        if (with_agent) {
            auto* agent = m->node().add_component<engine::NavAgent>();
            agent->acceleration = 0; // full speed at once, so distances are exact
        }
        mark_all(m, 5);
        m->start();

        frames(30); // standing on the first waypoint is not a pass
        EXPECT_TRUE(Marks::seen().empty());
        EXPECT_FLOAT_EQ(m->node().world_position().x, 0);

        // Leaving the first waypoint is what counts as passing it, so mark 0 appears only now. 30
        // frames at 2 a second cover 1 unit, half way to waypoint 1.
        m->set_speed(2);
        frames(30);
        EXPECT_EQ(joined_marks(), "0");
        float stood = m->node().world_position().x;
        EXPECT_NEAR(stood, 1.0f, 1e-3f);

        m->set_speed(0);
        frames(60);
        EXPECT_FLOAT_EQ(m->node().world_position().x, stood);
        // Speed 0 is a pause and not a stop: the mover still counts as moving and needs no
        // resume().
        EXPECT_TRUE(m->is_moving());

        m->set_speed(2);
        frames(15);
        EXPECT_NEAR(m->node().world_position().x, stood + 0.5f, 1e-3f);
        // 6.5 units remain and 300 frames allow 10, so the walker has to halt on the last waypoint
        // by itself.
        frames(300);
        EXPECT_EQ(joined_marks(), "0 1 2 3 4");
        EXPECT_TRUE(m->has_finished());
        EXPECT_EQ(m->node().world_position(), vec3(8, 0, 0));
        drop(m);
    }
}

TEST_F(PathMoverTest, WaypointEventsRunOncePerPassRoundALoop) {
    struct Case {
        const char* name;
        bool closed_route;
        bool mover_loops;
        float speed;
        int frames;
    };
    // 27 units round a square of side 2: 13 and a half legs, 14 waypoints reached
    // counting the first. At 135 units a second one frame passes more than one waypoint.
    const Case cases[] = {
        {"looping route, walking", true, true, 2, 810},
        {"looping route, faster than a waypoint a frame", true, true, 135, 12},
        {"open route, mover goes round", false, true, 2, 810},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marks::seen().clear();
        PathMover* m = mover(route(square, c.closed_route), c.speed);
        m->loop = c.mover_loops;
        mark_all(m, 4);
        m->start();
        // 2 * 810 / 60 and 135 * 12 / 60 both give 27 units: three rounds of 8 and 3 more. That is
        // one leg of 2 to waypoint 1 and 1 unit on toward waypoint 2, hence (2, 0, 1) below. At
        // 135 a frame covers 2.25 units, more than a leg.
        frames(c.frames);

        std::vector<std::string> expected;
        for (int i = 0; i < 14; ++i)
            expected.push_back(std::to_string(i % 4));
        EXPECT_EQ(joined_marks(), joined(expected));
        EXPECT_TRUE(m->is_moving());
        EXPECT_NEAR(glm::distance(m->node().world_position(), vec3(2, 0, 1)), 0, 1e-3f);
        drop(m);
    }
}

TEST_F(PathMoverTest, RunsFromItsStartIndexInItsDirection) {
    struct Case {
        const char* name;
        bool closed_route;
        int start_index;
        bool reverse;
        const char* marks;
        int ends_at;
    };
    // The walker begins at the origin whatever its start index, and waypoints on the way to the
    // start are not marked. In the two looping cases the route closes but the mover's own loop is
    // not set, so the run ends back at the start waypoint, which is marked twice.
    const Case cases[] = {
        {"forward from the first", false, 0, false, "0 1 2 3 4", 4},
        {"forward from the middle skips what it walks past", false, 2, false, "2 3 4", 4},
        {"reverse from an inner waypoint", false, 3, true, "3 2 1 0", 0},
        {"reverse from the first stops there", false, 0, true, "0", 0},
        {"a start past the end starts at the last", false, 9, true, "4 3 2 1 0", 0},
        {"a looping route is run once round", true, 0, false, "0 1 2 3 4 0", 0},
        {"reverse round a looping route", true, 1, true, "1 0 4 3 2 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marks::seen().clear();
        PathMover* m = mover(route(line, c.closed_route), 10);
        m->start_index = c.start_index;
        m->reverse = c.reverse;
        mark_all(m, 5);
        m->start();
        // 300 frames at 10 a second allow 50 units, well over the longest run here, the 16 units
        // once round the closed line.
        frames(300);
        EXPECT_EQ(joined_marks(), c.marks);
        EXPECT_TRUE(m->has_finished());
        EXPECT_FALSE(m->is_moving());
        EXPECT_EQ(m->node().world_position(), line[c.ends_at]);
        drop(m);
    }
}

TEST_F(PathMoverTest, SpeedChangeActsAtOnce) {
    struct Case {
        const char* name;
        bool with_agent;
        float from, to;
    };
    const Case cases[] = {
        {"faster, on its own", false, 1, 4},
        {"slower, on its own", false, 4, 1},
        {"slower, on an agent", true, 4, 1},
        {"to a stand, on an agent", true, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathMover* m = mover(route({{0, 0, 0}, {100, 0, 0}}), c.from);
        engine::NavAgent* agent = nullptr;
        if (c.with_agent) {
            agent = m->node().add_component<engine::NavAgent>();
            agent->acceleration = 100; // at cruise long before the change
        }
        m->start();
        frames(30);
        float before = m->node().world_position().x;
        m->set_speed(c.to);
        // Checked before another frame runs: the new speed must reach the agent inside
        // set_speed(). Slowing from 4 to 1 at 100 per second squared would otherwise take 0.03 s,
        // nearly two frames, and the step measured below would be too long.
        if (agent) {
            EXPECT_FLOAT_EQ(agent->current_speed(), c.to);
        }
        frames(1);
        EXPECT_NEAR(m->node().world_position().x - before, c.to / 60.0f, 1e-5f);
        drop(m);
    }
}

TEST_F(PathMoverTest, AnEventThatStopsItDoesNotRunAgainOnResume) {
    PathMover* m = mover(route(line), 4);
    mark_all(m, 5);
    engine::WaypointEvent halt;
    halt.index = 1;
    halt.call.target = m;
    halt.call.op = m->type().op("Stop");
    // Added after the marks, so waypoint 1 is noted before the walker is stopped there.
    m->events.push_back(halt);
    m->start();

    // Waypoint 1 is 30 frames away; without the stop, 60 frames would bring the walker to waypoint
    // 2.
    frames(60);
    EXPECT_EQ(joined_marks(), "0 1");
    EXPECT_EQ(m->node().world_position(), line[1]);
    EXPECT_FALSE(m->is_moving());

    m->resume();
    frames(120);
    EXPECT_EQ(joined_marks(), "0 1 2 3 4");
    EXPECT_EQ(m->node().world_position(), line[4]);
}

TEST_F(PathMoverTest, AWalkerSitsAtItsSeatAndWalksBackFromJustBeforeIt) {
    PathMover* m = mover(route(line), 4);
    auto* seat = m->node().add_component<Seat>();
    mark_all(m, 5);
    engine::WaypointEvent sit;
    sit.index = 3;
    sit.call.target = seat;
    sit.call.op = seat->type().op("SitDown");
    m->events.push_back(sit);
    m->start();
    frames(120);
    EXPECT_EQ(seat->sat_at, 3);
    EXPECT_EQ(m->node().world_position(), line[3]);
    EXPECT_FALSE(m->enabled());

    Marks::seen().clear();
    m->set_enabled(true);
    // Starting at the seat's own waypoint would run its event again and sit the walker straight
    // back down. One before it, in reverse, leads away: from 3 the walk goes to 2, 1 and 0.
    m->start_index = seat->sat_at - 1;
    m->reverse = true;
    m->start();
    frames(1);
    EXPECT_LT(m->node().world_position().x, line[3].x); // walking toward waypoint 2, not jumping
    EXPECT_GT(m->node().world_position().x, line[2].x);
    frames(120);
    EXPECT_EQ(joined_marks(), "2 1 0");
    EXPECT_EQ(m->node().world_position(), line[0]);
}

TEST_F(PathMoverTest, FacesItsWayOfTravel) {
    struct Case {
        float turn_speed;
        int frames;
        float heading_degrees;
    };
    // Heading for +X from facing -Z is a turn of -90 degrees about +Y.
    const Case cases[] = {{0, 1, -90}, {90, 30, -45}, {90, 90, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn_speed);
        PathMover* m = mover(route({{0, 0, 0}, {100, 0, 0}}), 1);
        m->turn_speed = c.turn_speed;
        m->start();
        // The 30 frames at 90 degrees a second give half the turn, 90 frames more than enough for
        // all of it. Turn speed 0 faces the new way within one frame.
        frames(c.frames);
        EXPECT_NEAR(glm::degrees(engine::heading_of(m->node().world_rotation())), c.heading_degrees, 0.5f);
        drop(m);
    }
}

TEST_F(PathMoverTest, FollowsGameTime) {
    for (float scale : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::set_scale(scale);
        PathMover* m = mover(route({{0, 0, 0}, {100, 0, 0}}), 2);
        m->start();
        frames(30);
        // Half a second at speed 2 is 1 unit of unscaled time, so the distance equals the scale
        // itself.
        EXPECT_NEAR(m->node().world_position().x, scale, 1e-3f);
        drop(m);
    }
    // The scale is shared by everything that runs on game time, so it is put back for later tests.
    engine::Time::set_scale(1);
}

TEST_F(PathMoverTest, ABareGroupOfMarkersIsAnOpenRoute) {
    engine::Node* r = route(line);
    engine::destroy(r->get_component<engine::WaypointPath>());
    // Lets the removal take effect, so that the mover finds only the child nodes to use as
    // waypoints.
    frames(1);
    PathMover* m = mover(r, 10);
    m->reverse = true;
    m->start_index = 2;
    mark_all(m, 5);
    m->start();
    frames(120);
    EXPECT_EQ(joined_marks(), "2 1 0");
    EXPECT_TRUE(m->has_finished());
}

TEST_F(PathMoverTest, BadRoutesAreLoggedAndDoNotMove) {
    PathMover* lost = mover(nullptr, 2);
    lost->start();
    frames(10);
    EXPECT_FALSE(lost->is_moving());
    EXPECT_TRUE(engine::Log::contains("PathMover on /Walker: no route to move on"));
    drop(lost);

    PathMover* m = mover(route(line), 2);
    mark_at(m, 7, "never");
    m->start();
    // The message is due from start() itself, before any frame. Only the event is ignored: the
    // walker still goes the whole route.
    EXPECT_TRUE(engine::Log::contains(
        "PathMover on /Walker: an event waits at waypoint 7 of a route with 5 waypoints"));
    frames(600);
    EXPECT_TRUE(Marks::seen().empty());
    EXPECT_TRUE(m->has_finished());
}

TEST_F(PathMoverTest, StartsByItselfUnlessToldToStopFirst) {
    for (bool stopped_first : {false, true}) {
        SCOPED_TRACE(stopped_first);
        PathMover* m = mover(route(line), 2);
        m->move_on_start = true;
        // No case here calls start(). A stop() made before the first frame has to cancel the
        // automatic start, not be overridden by it.
        if (stopped_first) m->stop(); // a walker's own start hook stopping it before the mover starts
        frames(30);
        EXPECT_EQ(m->is_moving(), !stopped_first);
        EXPECT_EQ(m->node().world_position().x > 0.5f, !stopped_first);
        drop(m);
    }
}

// ---- Scene files ----------------------------------------------------------------------

namespace {

// Splices an events array into a scene whose walker sets off by itself from the origin, goes to C
// and comes back to A.
std::string walker_scene(const std::string& events) {
    return R"({"nodes": [
        {"name": "Marks", "components": [{"type": "Marks"}]},
        {"name": "Route", "components": [{"type": "WaypointPath"}], "children": [
            {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [2, 0, 0]},
            {"name": "C", "position": [4, 0, 0]}]},
        {"name": "Walker", "components": [
            {"type": "PathMover", "path": "/Route", "speed": 8, "start_index": 2, "reverse": true,
             "events": )" +
           events + "}]}]}";
}

} // namespace

TEST_F(PathMoverTest, SceneFilesBindWaypointEventsByName) {
    std::string error;
    auto bp = engine::Blueprint::parse_scene(
        walker_scene(R"([{"index": 1, "target": "/Marks#Marks", "call": "Mark", "arg": "B"},
                         {"index": 0, "target": "/Marks#Marks", "call": "Mark", "arg": "A"}])"),
        "walker.json", error);
    ASSERT_TRUE(bp) << error;
    // The fixture already has a node named Marks, but both Marks components write to the same
    // list, so the result reads the same whichever is bound.
    for (auto& n : bp->build())
        scene().add_root(std::move(n));
    // Out to C and back is 8 units, which at 8 a second takes all 60 frames; a longer route or
    // lower speed needs more.
    frames(60);
    EXPECT_EQ(joined_marks(), "B A");
    EXPECT_EQ(scene().find_path("/Walker")->world_position(), vec3(0, 0, 0));
}

TEST_F(PathMoverTest, SceneFilesWithBadWaypointEventsAreRefused) {
    struct Case {
        const char* events;
        const char* says;
    };
    const Case cases[] = {
        {R"([{"target": "/Marks#Marks", "call": "Mark", "arg": "x"}])", "expected {\"index\": waypoint"},
        {R"([{"index": -1, "target": "/Marks#Marks", "call": "Mark", "arg": "x"}])",
         "expected {\"index\": waypoint"},
        {R"([{"index": 0, "target": "/Marks#Marks", "call": "Wave"}])", "Marks has no operation \"Wave\""},
        {R"([{"index": 0, "target": "/Marks#Marks", "call": "Mark", "arg": 3}])",
         "Marks.Mark takes a string"},
        {R"([{"index": 0, "target": "/Nowhere", "call": "Mark", "arg": "x"}])", "/Nowhere"},
    };
    // Each refusal has to come from parsing, before a node is built, and to name the file, the
    // field and the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        std::string error;
        auto bp = engine::Blueprint::parse_scene(walker_scene(c.events), "walker.json", error);
        EXPECT_FALSE(bp);
        EXPECT_NE(error.find("walker.json"), std::string::npos) << error;
        EXPECT_NE(error.find("events"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace test
