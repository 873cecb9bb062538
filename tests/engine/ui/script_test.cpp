/*
 * Runs short JSON scripts of click, press, release and call steps against a live canvas and checks
 * what its buttons report. A script is parsed, handed to the engine as a subsystem and advanced
 * frame by frame until it finishes or fails. The buttons' bindings write to the probe's shared
 * journal, which the tests compare as an ordered list. The failure cases look instead for a piece
 * of the runner's failure text.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::ScriptRunner;
using test::UiProbe;
using Lines = std::vector<std::string>;

std::vector<std::string>& journal() {
    return UiProbe::journal();
}

// A pause button, a throttle and a dialog that can cover them both.
class ScriptClicks : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Node* canvas = add_canvas("Canvas");
        add_button(canvas, "Pause", {10, 10}, {80, 80});
        add_button(canvas, "Throttle", {1100, 500}, {150, 150});
        // The dialog spans the whole 1280x720 layout and carries an image, so once active it takes
        // the touches meant for the buttons beneath it. It starts inactive so that the plain click
        // tests reach them.
        dialog = add_node(canvas, "Dialog", {0, 0}, {1280, 720});
        dialog->add_component<engine::ui::Image>();
        dialog->set_active(false);
        add_button(canvas, "Inert", {300, 10}, {80, 80})->interactable = false;
    }
    // Runs a script to its end; the failure text, or "" when it finished.
    std::string run(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::parse(text, "ui.json", error);
        if (!script) return "parse: " + error;
        // The engine owns the runner from here on; the raw pointer is kept only to poll it.
        ScriptRunner* runner = engine().add_subsystem(std::make_unique<ScriptRunner>(std::move(*script)));
        // The cap of 30 frames turns a script that never ends into "did not finish" instead of a
        // hung test.
        for (int i = 0; i < 30 && !runner->finished() && !runner->failed(); ++i)
            frames(1);
        return runner->failed() ? runner->failure() : runner->finished() ? "" : "did not finish";
    }

public:
    Node* dialog = nullptr;
};

TEST_F(ScriptClicks, ClickPressesReleasesAndClicksWithTheButtonNode) {
    EXPECT_EQ(run(R"([{"click": "/Canvas/Pause"}])"), "");
    EXPECT_EQ(journal(), (Lines{"Pressed:Pause", "Released:Pause", "Clicked:Pause"}));
}

TEST_F(ScriptClicks, PressHoldsUntilRelease) {
    // Pause is clicked while the throttle is still held, so the two presses must be tracked apart:
    // Pause's whole click falls between the throttle's press and its release.
    EXPECT_EQ(run(R"([{"press": "/Canvas/Throttle"}, {"click": "/Canvas/Pause"}, {"frames": 3},
                      {"release": "/Canvas/Throttle"}])"),
              "");
    EXPECT_EQ(journal(), (Lines{"Pressed:Throttle", "Pressed:Pause", "Released:Pause", "Clicked:Pause",
                                "Released:Throttle", "Clicked:Throttle"}));
}

TEST_F(ScriptClicks, StepsThatCannotReachTheirWidgetFailSayingWhy) {
    struct Case {
        const char* what;
        // Runs after the scene is built and before the script; null where the standard scene
        // already gives the failure.
        std::function<void(ScriptClicks&)> change;
        const char* script;
        // Matched as a substring, so a case may leave out the step prefix. The (50, 50) in the
        // first case is the centre of Pause: 10 + 80 / 2 on both axes.
        const char* says;
    };
    const Case cases[] = {
        {"covered by a dialog", [](ScriptClicks& t) { t.dialog->set_active(true); },
         R"([{"click": "/Canvas/Pause"}])",
         "script step 1 {\"click\":\"/Canvas/Pause\"}: \"/Canvas/Pause\" is covered at (50, 50) by "
         "\"/Canvas/Dialog\""},
        {"inactive",
         [](ScriptClicks&) { engine::Scene::current().find_path("/Canvas/Pause")->set_active(false); },
         R"([{"click": "/Canvas/Pause"}])", "\"/Canvas/Pause\" is not active"},
        {"no such node", nullptr, R"([{"click": "/Canvas/Paws"}])", "no node at \"/Canvas/Paws\""},
        {"not interactable", nullptr, R"([{"press": "/Canvas/Inert"}])",
         "\"/Canvas/Inert\" is not interactable"},
        {"not a widget", nullptr, R"([{"click": "/Probe"}])", "\"/Probe\" is not on an active canvas"},
        {"release without a press", nullptr, R"([{"release": "/Canvas/Throttle"}])",
         "\"/Canvas/Throttle\" was not pressed by an earlier step"},
        {"pressed twice", nullptr, R"([{"press": "/Canvas/Throttle"}, {"press": "/Canvas/Throttle"}])",
         "\"/Canvas/Throttle\" is already pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh engine and an empty journal. Tearing down first pairs with the
        // SetUp that gtest ran, and the last SetUp here is left for gtest's own TearDown.
        TearDown();
        SetUp();
        if (c.change) c.change(*this);
        std::string failure = run(c.script);
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        // In this case the first press succeeds and is journaled; the other scripts fail before a
        // button reports anything.
        if (std::string(c.what) != "pressed twice") {
            EXPECT_TRUE(journal().empty());
        }
    }
}

TEST_F(ScriptClicks, APathThatIsNotAPathIsRejectedWhenTheScriptIsRead) {
    std::string error;
    // Both a value that is not a string and a path without its leading slash are refused by the
    // parser, before any frame runs.
    EXPECT_FALSE(ScriptRunner::parse(R"([{"click": 3}])", "ui.json", error));
    EXPECT_NE(error.find("\"click\" needs a node path"), std::string::npos) << error;
    EXPECT_FALSE(ScriptRunner::parse(R"([{"release": "Canvas/Pause"}])", "ui.json", error));
    EXPECT_NE(error.find("\"release\" needs a node path"), std::string::npos) << error;
}

// The finger lifts where the widget is by then: a throttle that moved while held still
// gets its release, over itself.
TEST_F(ScriptClicks, ReleaseFollowsAWidgetThatMovedWhileHeld) {
    // Shift lifts the throttle from y 500 to y 100, so its centre goes from (1175, 575) to (1175,
    // 175). The old point is then off the widget, and the click at the end shows that the release
    // did not land there.
    EXPECT_EQ(run(R"([{"press": "/Canvas/Throttle"}, {"frames": 1},
                      {"call": "/Probe#UiProbe", "op": "Shift", "arg": "/Canvas/Throttle"}, {"frames": 1},
                      {"release": "/Canvas/Throttle"}])"),
              "");
    EXPECT_EQ(journal(), (Lines{"Pressed:Throttle", "Released:Throttle", "Clicked:Throttle"}));
}

} // namespace
