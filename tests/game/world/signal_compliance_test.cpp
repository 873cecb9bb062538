/*
 * Checks what is logged about signals as a bus nears them, and how a traffic car waits at a red
 * pole. The first half moves a bus with a look-ahead node toward stop lines in small steps and
 * records each log line with the bus's position, so both the wording and the distance can be
 * tested. The second half calls the car's signal check directly with a pole, changes the lamps and
 * watches the car's speed over the following frames. Lamps are set by hand throughout, so no
 * junction timing is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "game/world/check_signal_for_player.h"
#include "game/world/check_signals.h"
#include "game/world/signal_lamps.h"
#include "world_fixture.h"

namespace {

using game::Aspect;
using nlohmann::json;

/// One approach: a pole at z = -30 with its lamps and a stop line across the road under it.
json approach(const std::string& name, float z) {
    return {{"name", name},
            {"position", {4, 0, z}},
            {"children",
             json::array({{{"name", "Red"}},
                          {{"name", "Yellow"}},
                          {{"name", "Green"}},
                          {{"name", "StopLine"},
                           {"tag", "sigstop"},
                           {"position", {-4, 0.5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {8, 2, 0.5}}}}}}})}};
}

class SignalCompliance : public test::WorldTest {
protected:
    /// The bus with its look-ahead on a child at the front, 1 m up.
    engine::Node* bus_with_look_ahead(float distance, float distance1) {
        engine::Node* b = bus({0, 1.5f, 0});
        engine::Node* eye = b->create_child("LookAhead");
        // The bus is at height 1.5, so -0.5 puts the look-ahead at 1 m. The 5.5 m forward are the
        // same that the tests subtract from the bus's z to get its front.
        eye->set_local_position({0, -0.5f, -5.5f});
        auto* look = eye->add_component<game::checkSignalForPlayer>();
        look->distance = distance;
        look->distance1 = distance1;
        return b;
    }
    /// Drives the bus forward `metres` at 10 m/s, one frame at a time; returns for each log
    /// line other than "chalta reh" the bus's z when it was written.
    std::vector<std::pair<std::string, float>> drive(engine::Node* b, float metres) {
        std::vector<std::pair<std::string, float>> out;
        // Starting at the present length of the log leaves out whatever was written before the
        // drive.
        std::size_t seen = engine::Log::captured().size();
        // One frame moves the bus 1/6 m, which is therefore the finest position at which an event
        // can be recorded.
        for (float done = 0; done < metres; done += 10.0f / 60.0f) {
            glm::vec3 p = b->local_position();
            b->set_local_position(p + glm::vec3(0, 0, -10.0f / 60.0f));
            frames(1);
            const auto& log = engine::Log::captured();
            for (; seen < log.size(); ++seen)
                if (log[seen].text != "chalta reh") out.push_back({log[seen].text, b->local_position().z});
        }
        return out;
    }
    static void show(engine::Node* pole, Aspect a) { game::show_aspect(pole, a); }
};

TEST_F(SignalCompliance, EachRayReportsTheStopLineOnceWithThePolesAspect) {
    struct Case {
        Aspect aspect;
        const char* report;
        const char* verdict;
    };
    const Case cases[] = {
        {Aspect::Red, "ruk jao", "gameover"},
        {Aspect::Yellow, "ready to go", "gameover not"},
        {Aspect::Green, "gooooooooo", "gameover not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        scene().clear();
        // The capture is emptied for each aspect so that lines from the previous case are gone.
        engine::Log::clear_capture();
        load(json::array({approach("Pole", -30)}));
        show(at("/Pole"), c.aspect);
        engine::Node* b = bus_with_look_ahead(20, 8);
        // The front starts at -5.5 and ends near -50.5, so the drive goes through the line at -30
        // and a repeated report would be seen as a fourth event.
        auto events = drive(b, 45);
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].first, "stop now");
        EXPECT_EQ(events[1].first, c.report);
        EXPECT_EQ(events[2].first, c.verdict);
        // The aspect comes with the long ray, the verdict with the short one, when closer.
        float front_at_report = events[0].second - 5.5f;
        float front_at_verdict = events[2].second - 5.5f;
        // The line's near face is at -29.75, so a 20 m ray first meets it when the front is 20.25
        // m from the centre, or up to one step of 0.17 m less. The tolerance of 0.5 covers both;
        // the 8 m ray works the same way.
        EXPECT_NEAR(front_at_report - (-30.0f), 20.0f, 0.5f);
        EXPECT_NEAR(front_at_verdict - (-30.0f), 8.0f, 0.5f);
        // The bus drives toward -z, so the larger z is the earlier event.
        EXPECT_GT(events[0].second, events[2].second);
    }
}

TEST_F(SignalCompliance, RunningARedLightChangesNothingAndTheNextApproachIsReportedAgain) {
    load(json::array({approach("First", -30), approach("Second", -90)}));
    show(at("/First"), Aspect::Red);
    show(at("/Second"), Aspect::Green);
    engine::Node* b = bus_with_look_ahead(20, 8);
    // After 110 m the front is near -115.5, past both lines, and each must have been reported
    // once.
    auto events = drive(b, 110);
    std::vector<std::string> texts;
    for (auto& e : events) texts.push_back(e.first);
    EXPECT_EQ(texts, (std::vector<std::string>{"stop now", "ruk jao", "gameover", "stop now", "gooooooooo",
                                               "gameover not"}));
    EXPECT_TRUE(at("/First/Red")->active_self());
    // Open road is said once for each stretch of it, not sixty times a second.
    EXPECT_LE(engine::Log::count("chalta reh"), 8);
    EXPECT_GE(engine::Log::count("chalta reh"), 2);
}

// Puts a car on a route beside a pole without a stop line; the tests hand the pole to the signal
// check themselves.
class RedLightWait : public SignalCompliance {
protected:
    // The route is 200 m long, over 30 s at 6 m/s, so a stop seen in a test is not the end of the
    // road.
    engine::PathMover* car() {
        load(json::parse(R"([
            {"name": "Pole", "children": [{"name": "Red"}, {"name": "Yellow"}, {"name": "Green"}]},
            {"name": "Route", "children": [{"name": "A", "position": [0, 0, -200]}]},
            {"name": "Car", "tag": "trafic", "components": [
                {"type": "NavAgent", "speed": 6},
                {"type": "PathMover", "path": "/Route", "speed": 6},
                {"type": "checkSignals"}]}
        ])"));
        frames(1);
        return at("/Car")->get_component<engine::PathMover>();
    }
};

TEST_F(RedLightWait, ACarCrossingTheBussWayAlsoStandsThroughYellowAndGoesOnlyOnGreen) {
    struct Case {
        const char* name;
        bool wait_on_yellow;
        Aspect at_the_line;
        bool holds;
    };
    const Case cases[] = {
        {"red, ordinary car", false, Aspect::Red, true},
        {"yellow, ordinary car", false, Aspect::Yellow, false},
        {"red, crossing car", true, Aspect::Red, true},
        {"yellow, crossing car", true, Aspect::Yellow, true},
        {"green, crossing car", true, Aspect::Green, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene, so a hold or a speed left by the case before cannot leak
        // in.
        scene().clear();
        frames(1);
        engine::PathMover* mover = car();
        auto* lights = mover->get_component<game::checkSignals>();
        lights->wait_on_yellow = c.wait_on_yellow;
        engine::Node* pole = at("/Pole");
        show(pole, c.at_the_line);
        lights->CheckSig(pole);
        EXPECT_EQ(lights->holding(), c.holds);
        EXPECT_FLOAT_EQ(mover->speed, c.holds ? 0.0f : 6.0f);
        // A car that was let through has nothing left to wait for, so the lamp changes below
        // concern holding cars alone.
        if (!c.holds) continue;
        // Red turns to yellow: only an ordinary car takes that as its cue.
        show(pole, Aspect::Yellow);
        // The lamp is looked at again every half second, 30 frames, so 31 frames are sure to
        // include one look.
        frames(31);
        EXPECT_EQ(lights->holding(), c.wait_on_yellow);
        show(pole, Aspect::Green);
        frames(31);
        EXPECT_FALSE(lights->holding());
        EXPECT_FLOAT_EQ(mover->speed, 6);
    }
}

TEST_F(RedLightWait, ACarWaitsWhileThePoleIsRedAndDrivesOnWhenItIsNot) {
    engine::PathMover* mover = car();
    auto* lights = mover->get_component<game::checkSignals>();
    engine::Node* pole = at("/Pole");

    for (Aspect a : {Aspect::Green, Aspect::Yellow}) {
        show(pole, a);
        lights->CheckSig(pole);
        EXPECT_FALSE(lights->holding());
        EXPECT_FLOAT_EQ(mover->speed, 6);
    }

    show(pole, Aspect::Red);
    lights->CheckSig(pole);
    EXPECT_TRUE(lights->holding());
    frames(60);
    EXPECT_FLOAT_EQ(mover->speed, 0);
    float z = at("/Car")->world_position().z;
    // Another part gives the car its speed back while the lamp is still red. The hold has to win,
    // or the car would cover about 6 m in the next second instead of staying within 0.2 m.
    mover->set_speed(6); // the bus leaving the car's halt volume does not wave it through
    frames(60);
    EXPECT_TRUE(lights->holding());
    EXPECT_NEAR(at("/Car")->world_position().z, z, 0.2f);

    show(pole, Aspect::Green);
    frames(31); // re-checked within half a second
    EXPECT_FALSE(lights->holding());
    EXPECT_FLOAT_EQ(mover->speed, 6);
    frames(60);
    // A second at full speed is about 6 m; asking for 2 m leaves time to pick up speed.
    EXPECT_LT(at("/Car")->world_position().z, z - 2.0f);
}

} // namespace
