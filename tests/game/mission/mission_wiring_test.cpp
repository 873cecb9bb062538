/*
 * Runs the fuel countdown inside a scene with its wiring, so that the timer, the panel's animator,
 * the bar and the bus hold are checked together. The fixture's play() loads the scene for a mode
 * and level and runs one frame; a test then steps frames and reads the bar, the panel's state and
 * the recorded holds. Burning waits for the shared level state's starttime, which the tests switch
 * on themselves and put back to false at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "game/level/level_manager.h"
#include "game/mission/mission_wiring.h"
#include "game/mission/timer_script.h"
#include "game/state/constants.h"
#include "game/state/level_state.h"
#include "tests/game/level/level_fixture.h"

namespace {

using engine::Scene;
using nlohmann::json;

/// The countdown as the gameplay scene wires it: the fuel panel (its animator, the bar),
/// the wiring, and two easy levels, the second one carrying its own supply.
json wired_scene() {
    // The timer's table gives level 1 one minute (60 s) and level 2 two minutes, but L2 carries a
    // LevelFuel of 3 minutes, so 180 s rather than 120 s shows which of them wins.
    return json::parse(R"([
        {"name": "Fail", "active": false, "children": [{"name": "Reason", "components": [{"type": "Text"}]}]},
        {"name": "Complete", "active": false},
        {"name": "TimeUp", "active": false},
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Complete", "LevelFailDialog": "/Fail",
             "TimeUpDialog": "/TimeUp"}]},
        {"name": "FuelPanel", "components": [{"type": "Animator", "controller": "fuel_panel"}], "children": [
            {"name": "Title", "components": [{"type": "Text"}]},
            {"name": "Bar", "components": [{"type": "Slider"}]}]},
        {"name": "Percent", "components": [{"type": "Text"}]},
        {"name": "Easy", "children": [{"name": "L1"}, {"name": "L2", "components": [{"type": "LevelFuel", "minutes": 3}]}]},
        {"name": "Mission", "components": [
            {"type": "TimeerScript", "levelsMin": [1, 2], "timebar": "/FuelPanel/Bar#Slider",
             "percentgText": "/Percent#Text", "levelFailReasonText": "/Fail/Reason#Text",
             "gamecond": "/Result#GameCompleteScript"},
            {"type": "MissionWiring", "time": "/Mission#TimeerScript", "easyLevels": "/Easy"}]}
    ])");
}

class Wiring : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    }
    // Mode and level are set before the load because the supply is picked from them during the
    // first frame. Nothing calls settime() here: the loaded scene has to start the countdown by
    // itself.
    game::TimeerScript& play(int mode, int level) {
        choose(mode, level);
        game::level_state().LevelNumber = level;
        hold.install();
        load(wired_scene());
        // A fatal assertion needs a function returning void, so this one only records the failure.
        EXPECT_NE(root_named("Mission"), nullptr);
        frames(1);
        return *Scene::find("Mission")->get_component<game::TimeerScript>();
    }
    engine::Slider& bar() { return *scene().find_path("/FuelPanel/Bar")->get_component<engine::Slider>(); }
    engine::Animator& panel() { return *Scene::find("FuelPanel")->get_component<engine::Animator>(); }

    test::HoldRecorder hold;
};

TEST_F(Wiring, PlayStartsWithAFullTankThatBurnsOnlyOnceTheControlsAreChosen) {
    struct Case {
        int mode, level;
        // Seconds of fuel: 60 from the table, 180 from the level itself, 1740 (29 minutes) for
        // mode 2.
        float supply;
    };
    // Easy level 2 carries its own supply; level 1 takes the table's entry.
    for (const Case& c : {Case{1, 1, 60}, Case{1, 2, 180}, Case{2, 2, 1740}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        // The case before left this true, and each case must begin ahead of the control choice.
        game::level_state().starttime = false;
        scene().clear();
        play(c.mode, c.level);
        EXPECT_FLOAT_EQ(bar().max_value, c.supply);
        frames(3 * 60);
        EXPECT_FLOAT_EQ(bar().value(), c.supply) << "nothing burns before the control choice";
        game::level_state().starttime = true;
        // Two seconds at 60 frames each, plus two spare frames so that the second tick surely
        // falls inside: 60 becomes 58.
        frames(2 * 60 + 2);
        EXPECT_FLOAT_EQ(bar().value(), c.supply - 2);
        EXPECT_FALSE(scene().find_path("/FuelPanel/Title")->active_self()) << "the closed panel keeps its texts away";
    }
    game::level_state().starttime = false;
}

TEST_F(Wiring, ThePumpRefillsOnlyAfterTheSupplyIsBackAndSurvivesThePumpComingBack) {
    game::TimeerScript& t = play(2, 1);
    game::level_state().starttime = true;
    // Twenty ticks leave 1720 of 1740, a gap wide enough to catch the refill halfway.
    frames(20 * 60 + 2);
    ASSERT_FLOAT_EQ(bar().value(), 1720);

    // The bus reaches the pump: the panel opens; the supply comes back only once it has.
    panel().set_bool("open", true);
    while (panel().current_state_name(0) != "Shown") frames(1);
    frames(1);
    EXPECT_FLOAT_EQ(bar().value(), 1720) << "no refill before the supply is restored";
    EXPECT_TRUE(scene().find_path("/FuelPanel/Title")->active_self());
    t.ResetTime();
    // The refill adds at most one unit a frame, so eight frames cannot close a gap of 20.
    frames(8);
    EXPECT_GT(bar().value(), 1720.0f);
    EXPECT_LT(bar().value(), 1740.0f);

    // The pump's volume comes back with the bus still in it: the supply is restored again
    // (which stops the refill); the bar must still fill and the bus go.
    t.ResetTime();
    // At one unit a frame, 30 frames are more than the rest of the gap needs, even after the
    // restart.
    frames(30);
    EXPECT_FLOAT_EQ(bar().value(), 1740);
    EXPECT_EQ(t.fuelPercentage, 100);
    frames(60);
    EXPECT_EQ(hold.calls, std::vector<bool>{false}) << "released once, after the panel closed";
    frames(2 * 60);
    EXPECT_FLOAT_EQ(bar().value(), 1738) << "counting again from the full supply";
    game::level_state().starttime = false;
}

TEST_F(Wiring, TheRefuellingTitleShowsOnlyWhileThePanelStandsAtLeastHalfOpen) {
    game::TimeerScript& t = play(2, 1);
    game::level_state().starttime = true;
    frames(5 * 60 + 2);
    auto title = [this] { return scene().find_path("/FuelPanel/Title")->active_self(); };
    // The panel opens and folds by its vertical scale, so y tells how far open it stands.
    auto height = [this] { return Scene::find("FuelPanel")->local_scale().y; };
    panel().set_bool("open", true);
    frames(1);
    ASSERT_EQ(panel().current_state_name(0), "Opening");
    EXPECT_FALSE(title()) << "not over the thin strip of an opening panel";
    // The texts follow the panel's height a frame later.
    while (height() < 0.5f) frames(1);
    frames(1);
    EXPECT_TRUE(title()) << "half open";
    while (panel().current_state_name(0) != "Shown") frames(1);
    frames(1);
    EXPECT_TRUE(title());
    t.ResetTime();
    // One counter bounds both loops: the first gives up at 60, the second at 120 in total, so a
    // stuck panel fails the checks below instead of hanging the test.
    int guard = 0;
    while (panel().current_state_name(0) != "Closing" && guard++ < 60) frames(1);
    EXPECT_TRUE(title()) << "the full panel starts to fold";
    while (height() >= 0.5f && guard++ < 120) frames(1);
    frames(1);
    EXPECT_FALSE(title()) << "less than half open";
    frames(60);
    EXPECT_EQ(panel().current_state_name(0), "Hidden");
    EXPECT_FALSE(title());
    game::level_state().starttime = false;
}

} // namespace
