#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/stored_settings.h"
#include "engine/platform/platform_info.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/vehicle_selection.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using game::vehicleSelection;
using nlohmann::json;

// Three buses with prices 0, 1000 and 2500. The bar targets include 0.0, 1.0 and 1.2 to reach both
// ends of the scale, and the speed bar starts half full so that emptying it can be seen. Nodes in
// extra are added at the root, beside the others.
json bus_screen(json extra = json::array()) {
    json nodes = json::parse(R"([
        {"name": "Turntable", "children": [
            {"name": "Bus0"}, {"name": "Bus1", "active": false}, {"name": "Bus2", "active": false}]},
        {"name": "Lock", "active": false}, {"name": "Buy", "active": false},
        {"name": "Price", "components": [{"type": "Text"}]}, {"name": "Cash", "components": [{"type": "Text"}]},
        {"name": "Speed", "components": [{"type": "Image", "fill_method": "horizontal", "fill_amount": 0.5}]},
        {"name": "Engine", "components": [{"type": "Image", "fill_method": "horizontal"}]},
        {"name": "Steer", "components": [{"type": "Image", "fill_method": "horizontal"}]},
        {"name": "Power", "components": [{"type": "Image", "fill_method": "horizontal"}]},
        {"name": "LockedDialog", "active": false}, {"name": "CashWarning", "active": false},
        {"name": "Congrats", "active": false, "children": [{"name": "Line", "components": [{"type": "Text"}]}]},
        {"name": "Video1", "active": false}, {"name": "Video2", "active": false},
        {"name": "Arrow"},
        {"name": "Buses", "components": [{"type": "vehicleSelection", "vehicle": "/Turntable", "vehiclelock": "/Lock",
            "Buybtn": "/Buy", "vehicleprice": "/Price#Text", "cashtext": "/Cash#Text",
            "vehicleprices": [0, 1000, 2500],
            "SpeedBar": "/Speed#Image", "engineBar": "/Engine#Image", "SteerBar": "/Steer#Image",
            "Powerbar": "/Power#Image",
            "SpeedBarValue": [0.5, 0.7, 1.0], "EngineBarValue": [0.0, 0.3, 0.9],
            "SteerBarValue": [0.25, 0.55, 0.8], "PowerBarValue": [0.4, 0.6, 1.2],
            "lockedDialoge": "/LockedDialog", "cashWaringDialoge": "/CashWarning",
            "ConratulationDialoge": "/Congrats", "ConratulationDialoge_text": "/Congrats/Line#Text",
            "rewardedVideoBtn": ["/Video1", "/Video2"], "sound": "/Sound#SoundManager"}]}
    ])");
    for (auto& n : extra) nodes.push_back(n);
    return nodes;
}

class VehicleSelectionTest : public test::MenuTest {
protected:
    // Store cash, lock and bus values before this call where the start of the screen matters; a
    // reference from an earlier call is no longer valid once its scene is cleared.
    vehicleSelection& screen(json extra = json::array()) {
        open(2, bus_screen(std::move(extra)));
        return *node("/Buses")->get_component<vehicleSelection>();
    }
    float fill(const std::string& bar) { return node("/" + bar)->get_component<engine::ui::Image>()->fill_amount; }
    std::string text(const std::string& path) { return node(path)->get_component<engine::Text>()->text; }
    /// Which bus is shown, "-" when not exactly one.
    std::string shown() {
        // Collects the index of each active bus, so buses 0 and 2 together give "02", whose length
        // of 2 turns into "-", as does an empty string.
        std::string out;
        for (int i = 0; i < 3; ++i)
            if (active("/Turntable/Bus" + std::to_string(i))) out += std::to_string(i);
        return out.size() == 1 ? out : "-";
    }
    static int cash() { return StoredSettings::get_int(game::keys::cash); }
};

TEST_F(VehicleSelectionTest, EachVisitStartsOnBusZeroOwnedWithTheStoredCash) {
    // A leftover choice of bus 2 shows that the visit resets it to 0 instead of resuming there.
    StoredSettings::set_int(game::keys::vehicle, 2);
    StoredSettings::set_int(game::keys::cash, 730);
    screen();
    EXPECT_EQ(StoredSettings::get_int(game::keys::vehicle), 0);
    // Bus 0 becomes owned just by opening the screen, so there is always one bus to play with.
    EXPECT_EQ(StoredSettings::get_int(game::keys::vehicle_lock(0)), 1);
    EXPECT_EQ(text("/Cash"), "730");
    EXPECT_FALSE(active("/Lock"));
    EXPECT_FALSE(active("/Buy"));
    // No ad manager: the watch-video buttons stay as the scene has them.
    EXPECT_FALSE(active("/Video1"));
}

TEST_F(VehicleSelectionTest, NextAndPreviousWrapAndTheShownBusIsTheChoice) {
    vehicleSelection& v = screen();
    // The steps run in sequence on one screen, so each expected bus follows from the row before
    // it.
    struct Step {
        bool next;
        const char* bus;
        bool locked;
        const char* price;
    };
    const Step steps[] = {
        {false, "2", true, "2500"}, // previous on bus 0 shows the last bus
        {true, "0", false, ""},     // next on the last bus shows bus 0
        {true, "1", true, "1000"},
        {true, "2", true, "2500"},
        {false, "1", true, "1000"},
    };
    const int before = clicks();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.next ? "next to " : "previous to ") + s.bus);
        if (s.next) v.NextVehicle(node("/Arrow"));
        else v.PrevVehicle(node("/Arrow"));
        EXPECT_EQ(shown(), s.bus);
        EXPECT_EQ(StoredSettings::get_int(game::keys::vehicle), std::stoi(s.bus));
        // No lock value was stored for buses 1 and 2, so they count as locked; bus 0 was unlocked
        // when the screen started.
        EXPECT_EQ(active("/Lock"), s.locked);
        EXPECT_EQ(active("/Buy"), s.locked);
        // The price is compared for locked buses only, so the empty string in the bus 0 row is
        // never used.
        if (s.locked) {
            EXPECT_EQ(text("/Price"), s.price);
        }
    }
    EXPECT_EQ(clicks() - before, 5);
    // The handler shrinks the node it is given. Nothing here sends a release, so the arrow stays
    // at 0.8.
    EXPECT_EQ(node("/Arrow")->local_scale(), glm::vec3(0.8f));
}

TEST_F(VehicleSelectionTest, AnArrowLooksPressedOnlyWhileAFingerHoldsIt) {
    // As the scene binds them: the change on the click, the full size back on the release.
    // The click comes after the release, so it must not shrink the arrow again.
    vehicleSelection& v = screen(json::parse(R"([{"name": "Next", "components": [{"type": "Button",
        "on_click": [{"target": "/Buses#vehicleSelection", "call": "NextVehicle", "arg": "self"}],
        "on_release": [{"target": "/Buses#vehicleSelection", "call": "ButtonReleased", "arg": "self"}]}]}])"));
    // The press and release go through the real button, so the order in which it calls its two
    // handlers is tested along with them.
    auto* arrow = node("/Next")->get_component<engine::ui::Button>();
    ASSERT_NE(arrow, nullptr);
    for (int tap = 1; tap <= 2; ++tap) {
        SCOPED_TRACE(tap);
        arrow->begin_press({7, {0, 0}, nullptr});
        // Passing true makes the release count as a click, so the bus advances once per tap: bus 1
        // after the first and bus 2 after the second.
        arrow->end_press({7, {0, 0}, nullptr}, true);
        EXPECT_EQ(shown(), std::to_string(tap));
        EXPECT_EQ(node("/Next")->local_scale(), glm::vec3(1.0f)) << "a tapped arrow stays its size";
    }
    // A handler that runs while the finger is still down shows the press.
    arrow->begin_press({8, {0, 0}, nullptr});
    // Called directly between press and release, so the shrink is visible before the release
    // handler undoes it.
    v.NextVehicle(node("/Next"));
    EXPECT_EQ(node("/Next")->local_scale(), glm::vec3(0.8f));
    // With false the press ends without a click, yet the release handler still runs and restores
    // the size.
    arrow->end_press({8, {0, 0}, nullptr}, false);
    EXPECT_EQ(node("/Next")->local_scale(), glm::vec3(1.0f));
}

TEST_F(VehicleSelectionTest, BuyingTakesExactlyThePriceAndOneLessOpensTheWarning) {
    struct Case {
        int cash_before;
        bool bought;
        int cash_after;
    };
    // 1000 pays the price of bus 1 exactly and leaves 0, 999 is one short and stays untouched, and
    // 5000 leaves 4000.
    for (const Case c : {Case{1000, true, 0}, Case{999, false, 999}, Case{5000, true, 4000}}) {
        SCOPED_TRACE("cash " + std::to_string(c.cash_before));
        scene().clear();
        // A purchase in an earlier case is still stored, and without this bus 1 would already be
        // owned when the next case tries to buy it.
        StoredSettings::delete_key(game::keys::vehicle_lock(1));
        StoredSettings::set_int(game::keys::cash, c.cash_before);
        vehicleSelection& v = screen();
        v.NextVehicle(node("/Arrow"));
        // Counted after stepping to bus 1, so the arrow's own click is left out.
        const int before = clicks();
        v.BuyBtn(node("/Buy"));
        EXPECT_EQ(clicks() - before, 1);
        EXPECT_EQ(cash(), c.cash_after);
        EXPECT_EQ(text("/Cash"), std::to_string(c.cash_after));
        // A refused purchase writes no lock value, and the missing key reads as 0.
        EXPECT_EQ(StoredSettings::get_int(game::keys::vehicle_lock(1)), c.bought ? 1 : 0);
        // Exactly one of the two dialogs opens, and the lock and the buy button go away together
        // only after a purchase.
        EXPECT_EQ(active("/CashWarning"), !c.bought);
        EXPECT_EQ(active("/Congrats"), c.bought);
        EXPECT_EQ(active("/Lock"), !c.bought);
        EXPECT_EQ(active("/Buy"), !c.bought);
        if (c.bought) {
            EXPECT_EQ(text("/Congrats/Line"), "Congratulation! you unlocked bus succesfully.");
        }
    }
}

TEST_F(VehicleSelectionTest, PlayGoesOnWithAnOwnedBusAndOpensTheLockedDialogOtherwise) {
    vehicleSelection& v = screen();
    v.NextVehicle(node("/Arrow"));
    // Empties the log so that the line checked below comes from this press of Play.
    engine::Log::clear_capture();
    v.Play(node("/Arrow"));
    // Gives a requested scene change the frame it needs; without it, still being on this screen
    // would prove nothing.
    frames(1);
    EXPECT_TRUE(engine::Log::contains("vehicle no : 1"));
    EXPECT_TRUE(active("/LockedDialog"));
    EXPECT_EQ(loaded(), "VehicleSelection");
    v.lockedOKBtn(node("/Arrow"));
    EXPECT_FALSE(active("/LockedDialog"));

    // Back to bus 0, which is owned, so the same button now leads on to the mode selection.
    v.PrevVehicle(node("/Arrow"));
    v.Play(node("/Arrow"));
    frames(1);
    EXPECT_EQ(loaded(), "modeselection");
}

TEST_F(VehicleSelectionTest, BarsRestartFromEmptyOnEveryChangeAndStopJustPastTheirTargets) {
    vehicleSelection& v = screen();
    // The scene's half-full speed bar was emptied first; then one step a frame.
    EXPECT_EQ(fill("Speed"), 0.0f);
    // Each frame adds 0.02 to a bar, so two frames give 0.04.
    frames(2);
    EXPECT_NEAR(fill("Speed"), 0.04f, 1e-5f);
    // A target of 0 still takes its one step.
    frames(60);
    // The step is added even though the target is already met, so the engine bar ends at 0.02 and
    // not at 0.
    EXPECT_NEAR(fill("Engine"), 0.02f, 1e-5f);
    // A bar stops at the first step past its target, at most 0.02 beyond it. The range is checked
    // because rounding in the repeated sum decides whether 0.50 itself already counts as past.
    EXPECT_GT(fill("Speed"), 0.5f);
    EXPECT_LE(fill("Speed"), 0.52f + 1e-5f);
    EXPECT_GT(fill("Steer"), 0.25f);
    EXPECT_LE(fill("Steer"), 0.27f + 1e-5f);

    // Stepping on starts every bar again from 0, never from the previous bus's value.
    v.NextVehicle(node("/Arrow"));
    // Checked before any frame runs, so the handler itself must empty the bars.
    EXPECT_EQ(fill("Speed"), 0.0f);
    EXPECT_EQ(fill("Power"), 0.0f);
    // Moves on while bus 1's bars are still due to fill. After one frame the bars must show a
    // single step of 0.02; an earlier fill still running beside the new one would make it 0.04.
    v.NextVehicle(node("/Arrow"));
    frames(1);
    EXPECT_NEAR(fill("Speed"), 0.02f, 1e-5f);
    EXPECT_NEAR(fill("Steer"), 0.02f, 1e-5f);
    // Targets of 1 or more fill the bar completely and stay there.
    frames(80);
    // At 0.02 a frame a full bar takes about 50 frames, so 80 are enough. The power target of 1.2
    // cannot be reached, and that bar must end at exactly 1 as well.
    EXPECT_EQ(fill("Speed"), 1.0f);
    EXPECT_EQ(fill("Power"), 1.0f);
    EXPECT_GT(fill("Engine"), 0.9f);
}

TEST_F(VehicleSelectionTest, EveryWatchVideoPressWithAVideoReadyCredits500) {
    // Consent is stored up front because the splash does not move on until it is known.
    StoredSettings::set_int(game::keys::gdpr_policy, 1);
    engine::Platform::set_kind(engine::PlatformKind::Device);
    // The splash scene holds just the ad manager, made from its template. The overrides switch
    // rewarded video on, give two networks an id for it and shorten the delay before the next
    // scene to 0.1 s.
    json ads = {{{"template", "Adsmanager"}, {"name", "Adsmanager"},
                 {"overrides",
                  {{"#AdsManager",
                    {{"RewardedVideoActive", true}, {"sceneLoadDelayTime", 0.1}, {"admob_Rewarded_AndroidId", "unit-rew"},
                     {"FB_RewardedVideo_AndroidID", "fb-rew"}}}}}}};
    // With no manager yet, a press does nothing.
    vehicleSelection& first = screen();
    // Pressed before any ad manager exists, so no cash may be credited.
    first.WatchVideo();
    EXPECT_EQ(cash(), 0);

    // The manager comes from the splash, which moves on to the main menu once consent is
    // known; the bus screen is opened from there.
    // The networks answer through the main-thread queue, pumped here after each frame.
    const auto run = [this](double seconds) {
        // Pumping after every frame delivers the networks' answers at a fixed point. run_seconds()
        // does not pump, so videos would never be reported as ready through it.
        for (int i = 0; i < static_cast<int>(seconds / frame_time + 0.5); ++i) {
            frames(1);
            engine::MainThreadQueue::pump();
        }
    };
    scene().clear();
    // open() writes a file for every build index, so staging the bus screen at 2 keeps it in the
    // list while the splash is loaded at 0.
    stage(2, bus_screen());
    open(0, ads);
    // Two seconds leave ample room for the networks to answer and for the splash to move on after
    // its delay.
    run(2);
    // The load is carried out during the following frames, so two are run before the active scene
    // is checked.
    engine::SceneManager::load(2);
    run(2.0 / 60);
    ASSERT_EQ(loaded(), "VehicleSelection");
    // Looked up again, because the earlier component went away when its scene was cleared.
    vehicleSelection& v = *node("/Buses")->get_component<vehicleSelection>();
    game::AdsManager* manager = game::AdsManager::instance();
    ASSERT_NE(manager, nullptr);
    // A video was ready as the screen started: the watch-video buttons show.
    EXPECT_TRUE(active("/Video1"));
    EXPECT_TRUE(active("/Video2"));
    int credited = 0;
    // Readiness is asked right before each press, and the expected credit follows from it: 500
    // with a video ready, otherwise nothing.
    for (int press = 0; press < 3; ++press) {
        const int before = cash();
        const bool ready = manager->CheckRewardedVideoIsAvailable();
        const int clicks_before = clicks();
        v.WatchVideo();
        EXPECT_EQ(cash() - before, ready ? 500 : 0) << "press " << press;
        // Unlike the arrows and the buy button, this one plays no click sound.
        EXPECT_EQ(clicks(), clicks_before);
        credited += ready;
        // A second between presses gives the networks time to load another video after the one
        // just shown.
        run(1);
    }
    // At least two of the three presses must find a video, or the checks above could pass without
    // crediting anything. The sandbox journal is printed on failure to show what the networks did.
    EXPECT_GE(credited, 2) << testing::PrintToString(game::ads::sandbox::journal());
    // The cash label must have followed the credits without the screen being opened again.
    EXPECT_EQ(text("/Cash"), std::to_string(cash()));
}


// The screen with the buy question, the bus names and a coloured buy button.
json asking_screen() {
    json nodes = bus_screen(json::parse(R"([
        {"name": "Name", "components": [{"type": "Text"}]},
        {"name": "Confirm", "active": false, "children": [{"name": "Line", "components": [{"type": "Text"}]}]}])"));
    for (auto& n : nodes) {
        if (n["name"] == "Buy") n["components"] = json::parse(R"([{"type": "Image", "color": [1, 0.5, 0, 1]}])");
        if (n["name"] != "Buses") continue;
        auto& c = n["components"][0];
        c["vehiclenames"] = {"City bus", "Coach", "School bus"};
        c["vehiclename"] = "/Name#Text";
        c["confirmBuyDialoge"] = "/Confirm";
        c["confirmBuyDialoge_text"] = "/Confirm/Line#Text";
    }
    return nodes;
}

TEST_F(VehicleSelectionTest, BuyingAsksFirstAndOnlyYesSpendsTheCash) {
    struct Case {
        const char* answer;
        int cash_between; ///< cash when the answer comes (a video may have paid meanwhile)
        bool bought;
        int cash_after;
    };
    for (const Case c : {Case{"yes", 1200, true, 200}, Case{"no", 1200, false, 1200},
                         Case{"yes", 999, false, 999}}) {
        SCOPED_TRACE(std::string(c.answer) + " with " + std::to_string(c.cash_between));
        scene().clear();
        StoredSettings::delete_key(game::keys::vehicle_lock(1));
        StoredSettings::set_int(game::keys::cash, 1200);
        open(2, asking_screen());
        vehicleSelection& asking = *node("/Buses")->get_component<vehicleSelection>();
        asking.NextVehicle(node("/Arrow"));
        asking.BuyBtn(node("/Buy"));
        // Nothing is spent while the question is up, and it names the bus, its price and the cash.
        EXPECT_TRUE(active("/Confirm"));
        EXPECT_EQ(text("/Confirm/Line"), "Buy the Coach for $ 1000?\nYou have $ 1200.");
        EXPECT_EQ(cash(), 1200);
        EXPECT_FALSE(active("/Congrats"));
        StoredSettings::set_int(game::keys::cash, c.cash_between);
        if (std::string(c.answer) == "yes")
            asking.ConfirmBuy();
        else
            asking.CancelBuy();
        EXPECT_FALSE(active("/Confirm"));
        EXPECT_EQ(cash(), c.cash_after);
        EXPECT_EQ(StoredSettings::get_int(game::keys::vehicle_lock(1)), c.bought ? 1 : 0);
        EXPECT_EQ(active("/Congrats"), c.bought);
        // Cash that fell short while the question was up gets the warning, not a purchase.
        EXPECT_EQ(active("/CashWarning"), !c.bought && std::string(c.answer) == "yes");
    }
}

TEST_F(VehicleSelectionTest, TheShownBusIsNamedAndTheBuyButtonGreysWhileTheCashIsShort) {
    StoredSettings::set_int(game::keys::cash, 1500);
    open(2, asking_screen());
    vehicleSelection& v = *node("/Buses")->get_component<vehicleSelection>();
    const glm::vec4 own{1, 0.5f, 0, 1};
    auto buy_color = [&] { return node("/Buy")->get_component<engine::ui::Image>()->color; };
    struct Step {
        int cash;
        const char* name; ///< after a press of next
        bool affordable;
    };
    // Coach 1000, school bus 2500, then the city bus (owned: the button is hidden, its look kept).
    for (const Step s : {Step{1500, "Coach", true}, Step{1500, "School bus", false}, Step{1500, "City bus", true}}) {
        SCOPED_TRACE(s.name);
        v.NextVehicle(node("/Arrow"));
        EXPECT_EQ(text("/Name"), s.name);
        EXPECT_EQ(buy_color(), s.affordable ? own : v.buyShortColor);
    }
    // A video's cash makes the school bus affordable at once.
    v.NextVehicle(node("/Arrow"));
    v.NextVehicle(node("/Arrow"));
    EXPECT_EQ(buy_color(), v.buyShortColor);
    StoredSettings::set_int(game::keys::cash, 2500);
    v.setcash();
    EXPECT_EQ(buy_color(), own);
}

} // namespace
