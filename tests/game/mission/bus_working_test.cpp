/*
 * Drives a bus through a station bay and a final bay and checks how parking, boarding, door
 * closing and level completion follow one another. A typical test builds the scene, stands the bus
 * on all four corners so the bar fills and the bay is served, then moves the called figures into
 * the bus by hand. Serving the station switches on the final bay and doubles the time scale, and
 * seating everyone aboard closes the door and later brings the controls back. Tests of the final
 * bay must therefore go through the whole station stage first. Progress is read from the captured
 * log, the mission's counters and which nodes are active, so stale log lines have to be cleared
 * before waiting for the same line again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/state/level_state.h"
#include "game/world/passenger_controller.h"
#include "tests/game/mission/mission_fixture.h"

namespace {

using engine::Log;
using game::PassengerController;

// The helpers look nodes up by path in the scene that build() loads, so build() has to run first:
// most of them dereference what they find without a check.
class Mission : public test::MissionTest {
protected:
    // Works only while the figure still stands in its station group. Boarding moves it under
    // /Bus/passengers, after which this path finds nothing and the result is null.
    PassengerController* figure(int group, int i) {
        engine::Node* n = find("/Level/Station/passengers/Group" + std::to_string(group) + "/P" + std::to_string(group) +
                               "_" + std::to_string(i));
        return n ? n->get_component<PassengerController>() : nullptr;
    }
    /// The figures of a station group that answered the door, by child index.
    std::vector<int> called(int group) {
        std::vector<int> out;
        engine::Node* g = find("/Level/Station/passengers/Group" + std::to_string(group));
        // A missing group gives an empty list, just like a group in which nobody was called. Every
        // child needs a PassengerController, since it is read unchecked.
        for (std::size_t i = 0; g && i < g->child_count(); ++i)
            if (g->child(i)->get_component<PassengerController>()->ActiveNow) out.push_back(static_cast<int>(i));
        return out;
    }
    /// Frames one at a time until `line` is logged; false after `limit` frames.
    bool until_logged(const std::string& line, int limit = 60) {
        // Looks before stepping, so a line already in the capture returns at once without running
        // a frame. Clear the capture first when waiting for a repeat.
        for (int i = 0; i < limit; ++i) {
            if (Log::contains(line)) return true;
            frames(1);
        }
        // The loop looks only before each frame, so a line logged by the last frame needs this
        // extra look.
        return Log::contains(line);
    }
    /// Frames one at a time until `done`; the game time it took, or -1 past `limit` frames.
    template <class F> double game_time_until(F done, int limit = 2000) {
        // Measured on the scaled clock: at scale 2 one 60 Hz frame adds 1/30 s. Results are whole
        // frames, so they can run over by up to one.
        const double start = engine::Time::time();
        for (int i = 0; i < limit; ++i) {
            if (done()) return engine::Time::time() - start;
            frames(1);
        }
        return -1;
    }
    /// Serves the station and walks every called figure into the bus; returns them.
    std::vector<PassengerController*> board() {
        park_at();
        EXPECT_TRUE(until_logged("ParkingBarFillUp"));
        // The bar needs nineteen frames to serve the bay, so twenty is just enough for the figures
        // to have been called.
        frames(20);
        EXPECT_EQ(mission().taskTotal, 1);
        std::vector<PassengerController*> aboard;
        // The pointers are collected before anyone moves, because figure() can't find a passenger
        // who has boarded.
        for (int i : called(static_cast<int>(game::level_state().vNo))) aboard.push_back(figure(game::level_state().vNo, i));
        // The middle of the bus's box while it stands at the origin; the frames that follow let
        // the overlap be noticed.
        for (PassengerController* p : aboard) p->node().set_world_position({0, 1, 0});
        frames(3);
        return aboard;
    }
    /// Captured warnings that contain `part`.
    static int warnings_with(const std::string& part) {
        // An empty `part` matches every text, so warnings_with("") counts all captured warnings.
        int n = 0;
        for (const auto& l : Log::captured())
            if (l.level == engine::LogLevel::Warn && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    engine::Animator& door() { return *find("/Bus/Doors/Door/Leaf")->get_component<engine::Animator>(); }
    bool active(const std::string& path) { return find(path)->active_self(); }
};

TEST_F(Mission, EnteringABayBackwardsShowsTheTurnNoticeAndSensesNoCorner) {
    build({6}, /*backwards=*/true);
    park_at();
    // Longer than the nineteen frames that would serve a bay entered the right way round, so the
    // missing log line means something.
    frames(30);
    EXPECT_TRUE(active("/Canvas/TurnArround"));
    EXPECT_FALSE(mission().parkingCompletedCheck);
    EXPECT_FALSE(Log::contains("completeeeee"));
    EXPECT_FALSE(active("/Canvas/BarFrame"));
    // Driving out of the zone takes the notice away.
    place({0, 0, 60});
    frames(3);
    EXPECT_FALSE(active("/Canvas/TurnArround"));
}

TEST_F(Mission, FacingTheWayInShowsTheStopPromptUntilTwoSecondsAfterLeaving) {
    build();
    // Half a unit back leaves park4 uncovered, so the prompt shows without the bay being served.
    place({0, 0, 0.5f});
    frames(3);
    ASSERT_TRUE(active("/Canvas/StopHere"));
    EXPECT_EQ(find("/Canvas/StopHere")->get_component<engine::Text>()->text, "APPLY BRAKES AND STOP HERE");
    place({0, 0, 60});
    frames(100);
    EXPECT_TRUE(active("/Canvas/StopHere")) << "still up 1.7 s after leaving";
    frames(30);
    EXPECT_FALSE(active("/Canvas/StopHere"));
}

TEST_F(Mission, ThreeCornersFillNothingAndTheFourthServesTheBayOnTheNineteenthFrame) {
    build();
    // The bus's front is then at z = -3.5, while park4 spans -4.1 to -3.7. At z = 0 the front
    // reaches -4 and overlaps it.
    place({0, 0, 0.5f}); // park4 lies just outside the bus here
    frames(20);
    EXPECT_FALSE(Log::contains("completeeeee"));
    EXPECT_FALSE(active("/Canvas/BarFrame"));
    EXPECT_EQ(bar().fill_amount, 0.0f);

    place({0, 0, 0});
    ASSERT_TRUE(until_logged("completeeeee"));
    EXPECT_TRUE(Log::contains("ParkingBarFillUp"));
    EXPECT_TRUE(active("/Canvas/BarFrame"));
    EXPECT_TRUE(active("/Canvas/BarFrame/Bar"));
    frames(18);
    EXPECT_EQ(mission().taskTotal, 0);
    EXPECT_FLOAT_EQ(bar().fill_amount, 0.9f);
    frames(1);
    EXPECT_EQ(mission().taskTotal, 1);

    // The service: bay off, the next bay on, controls away, bar reset, bus frozen.
    EXPECT_EQ(find("/Level/Station")->tag(), "Untagged");
    EXPECT_FALSE(active("/Level/Station/Markers"));
    EXPECT_FALSE(active("/Level/Station/Corners"));
    EXPECT_TRUE(active("/Level/FinalBay"));
    EXPECT_FALSE(active("/Canvas/Controls"));
    EXPECT_FALSE(active("/Canvas/BarFrame"));
    EXPECT_EQ(bar().fill_amount, 0.0f);
    EXPECT_FALSE(mission().parkingcomplete);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 2.0f);
    EXPECT_TRUE(door().get_bool("dooropen"));
    EXPECT_FALSE(game::level_state().LevelOver);
}

TEST_F(Mission, LeavingACornerBeforeTheNineteenthFrameEmptiesTheBarAndReenteringStartsAgain) {
    build();
    park_at();
    ASSERT_TRUE(until_logged("completeeeee"));
    frames(10);
    EXPECT_GT(bar().fill_amount, 0.0f);
    place({0, 0, 0.5f}); // off park4 only
    frames(3);
    EXPECT_EQ(bar().fill_amount, 0.0f);
    EXPECT_FALSE(active("/Canvas/BarFrame"));
    EXPECT_FALSE(mission().parkingcomplete);
    frames(40);
    EXPECT_EQ(mission().taskTotal, 0);

    // The first visit already logged "completeeeee"; without this the wait below would return
    // before the bus had re-entered.
    Log::clear_capture();
    place({0, 0, 0});
    ASSERT_TRUE(until_logged("completeeeee"));
    frames(18);
    EXPECT_EQ(mission().taskTotal, 0) << "the bar starts from empty again";
    frames(1);
    EXPECT_EQ(mission().taskTotal, 1);
}

class Selection : public Mission, public testing::WithParamInterface<unsigned> {};

TEST_P(Selection, AGroupOfSixCallsThreeToFiveOfItsFirstFigures) {
    build({6});
    // The seed must be set after build(), which creates the mission, and before the bay is served,
    // when the figures are picked.
    mission().seed_selection(GetParam());
    park_at();
    frames(30);
    ASSERT_EQ(mission().taskTotal, 1);
    std::vector<int> got = called(0);
    ASSERT_GE(got.size(), 3u);
    ASSERT_LE(got.size(), 5u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<int>(i));
    EXPECT_EQ(mission().rand, static_cast<int>(got.size()));
    EXPECT_TRUE(Log::contains("vehicle no : 0"));
    EXPECT_TRUE(Log::contains("station passenger : 6"));
    EXPECT_TRUE(active("/Canvas/Door") == false) << "the panel's door step hides its button";
    EXPECT_EQ(warnings_with(""), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Selection, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST_F(Mission, BusTwoCallsTheThirdGroup) {
    // The bus number picks the group. Group 2 holds exactly three figures, the smallest normal
    // call, so the expected list doesn't depend on the seed.
    game::level_state().vNo = 2;
    build({3, 4, 3});
    park_at();
    frames(30);
    EXPECT_TRUE(called(0).empty());
    EXPECT_TRUE(called(1).empty());
    EXPECT_EQ(called(2), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Log::contains("vehicle no : 2"));
}

TEST_F(Mission, AGroupOfFewerThanThreeCallsAllThereAreWithOneWarning) {
    struct Case {
        int figures;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{2, {0, 1}}, Case{0, {}}}) {
        SCOPED_TRACE(c.figures);
        scene().clear();
        Log::clear_capture();
        // Serving the bay in the previous case left the clock at double speed.
        engine::Time::set_scale(1);
        build({c.figures});
        park_at();
        frames(30);
        EXPECT_EQ(mission().taskTotal, 1);
        EXPECT_EQ(called(0), c.expected);
        // One warning in total and one naming the bay: together they show that it is the same
        // warning.
        EXPECT_EQ(warnings_with(""), 1);
        EXPECT_EQ(warnings_with("at bay \"Station\""), 1);
    }
}

TEST_F(Mission, TheDoorClosesAtTheFirstCheckFindingAllSeatedAndControlsReturnFourSecondsLater) {
    build({6});
    mission().seed_selection(3);
    std::vector<PassengerController*> aboard = board();
    ASSERT_GE(aboard.size(), 3u);
    for (PassengerController* p : aboard) {
        EXPECT_EQ(p->node().parent(), find("/Bus/passengers"));
        EXPECT_EQ(p->node().tag(), "inbuspassenger");
        EXPECT_TRUE(p->isInBus);
    }
    EXPECT_EQ(mission().passengersTotalCount, static_cast<int>(aboard.size()));

    // All but one seated: checks keep finding someone standing.
    for (std::size_t i = 0; i + 1 < aboard.size(); ++i) aboard[i]->SitNow();
    frames(120); // four game seconds at double speed
    EXPECT_FALSE(mission().passengerLoaded);
    EXPECT_TRUE(door().get_bool("dooropen"));

    aboard.back()->SitNow();
    // Seating is polled once per game second, so the wait depends on where in that second the last
    // passenger sat down.
    const double to_close = game_time_until([&] { return mission().passengerLoaded; });
    ASSERT_GE(to_close, 0);
    EXPECT_LE(to_close, 1.0 + 1e-6) << "the next check, at most a second later";
    EXPECT_TRUE(door().get_bool("doorclose"));
    EXPECT_FALSE(door().get_bool("dooropen"));
    EXPECT_EQ(game::level_state().passengerSittingCount, 0);
    EXPECT_EQ(mission().passengersTotalCount, 0);
    EXPECT_FALSE(active("/Canvas/Controls"));

    const double to_controls = game_time_until([&] { return active("/Canvas/Controls"); });
    // The tolerance is one frame at double speed, 1/30 s.
    EXPECT_NEAR(to_controls, 4.0, 1.0 / 30 + 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_FALSE(active("/Canvas/SpeedUp"));

    // Nobody boards once boarding is over.
    engine::Node* late = find("/Level/Station/passengers/Group0/P0_5");
    late->set_world_position({0, 1, 0});
    frames(5);
    EXPECT_EQ(late->parent()->name(), "Group0");
    EXPECT_EQ(late->tag(), "passenger");
}

TEST_F(Mission, TheFinalBayLetsThePassengersOffAndOpensTheCompleteDialogTenGameSecondsLater) {
    build({4});
    std::vector<PassengerController*> aboard = board();
    for (PassengerController* p : aboard) p->SitNow();
    // Controls come back only once the door has closed and the delay has passed, so this waits out
    // the station stage before driving on.
    ASSERT_GE(game_time_until([&] { return active("/Canvas/Controls"); }), 0);

    Log::clear_capture();
    park_at(40);
    ASSERT_TRUE(until_logged("ParkingBarFillUp"));
    const double to_dialog = game_time_until([&] { return mission().taskTotal == 2; });
    ASSERT_GE(to_dialog, 0);
    EXPECT_TRUE(game::level_state().LevelOver);
    EXPECT_TRUE(Log::contains("passenger count : 3"));
    EXPECT_FALSE(active("/Complete"));
    const double to_complete = game_time_until([&] { return active("/Complete"); });
    EXPECT_NEAR(to_complete, 10.0, 1.0 / 30 + 1e-6);
    // The dialog stops the clock, so no game time can be measured past this point.
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
}

TEST_F(Mission, FewerThanThreeAboardAtTheFinalBayAreAllLetOffWithOneWarning) {
    build({2});
    std::vector<PassengerController*> aboard = board();
    ASSERT_EQ(aboard.size(), 2u);
    for (PassengerController* p : aboard) p->SitNow();
    ASSERT_GE(game_time_until([&] { return active("/Canvas/Controls"); }), 0);
    // A group of two already drew a warning at the station; dropping it leaves only the final
    // bay's to count.
    Log::clear_capture();
    park_at(40);
    ASSERT_GE(game_time_until([&] { return mission().taskTotal == 2; }), 0);
    EXPECT_EQ(warnings_with(""), 1);
    EXPECT_EQ(warnings_with("at bay \"FinalBay\""), 1);
}

} // namespace
