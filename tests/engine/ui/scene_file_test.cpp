/*
 * Loads a HUD from scene JSON and checks that the widgets behave as written. The text goes through
 * Blueprint parsing and building into the fixture's scene; the tests then find nodes by path,
 * change a slider and press a button, and read the UiProbe journal to see that the bindings in the
 * file were resolved. A second test spoils one value at a time and checks the error text.
 */
#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Blueprint;
using test::UiProbe;
using Lines = std::vector<std::string>;

// A small HUD as a scene file writes it: a pause button bound by name, a radial gauge, a
// centred label and a fuel slider with its fill.
const char* k_hud = R"({"nodes": [
  {"name": "Probe2", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "sort_order": 2}], "children": [
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [10, 10], "size": [80, 80]},
      {"type": "Image", "color": [1, 1, 1, 0.8]},
      {"type": "Button", "on_click": [{"target": "/Probe2#UiProbe", "call": "Clicked", "arg": "self"}],
       "on_press": [{"target": "/Probe2#UiProbe", "call": "Plain"}]}]},
    {"name": "Gauge", "components": [
      {"type": "RectTransform", "anchored_position": [0, -200], "size": [100, 100]},
      {"type": "Image", "fill_method": "radial360", "fill_origin": 2, "fill_amount": 0.5}]},
    {"name": "Title", "components": [{"type": "Text", "raycast_target": true, "text": "LEVEL 3", "alignment": "middle_center"}]},
    {"name": "Fuel", "components": [
      {"type": "RectTransform", "size": [300, 20]},
      {"type": "Slider", "max_value": 1740, "value": 900, "fill_rect": "/Canvas/Fuel/Fill",
       "on_value_changed": [{"target": "/Probe2#UiProbe", "call": "Amount", "arg": 0}]}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform", "size": [0, 0]}, {"type": "Image"}]}]}
  ]}]})";

class UiSceneFile : public test::UiTest {
protected:
    // On a parse failure the scene is left untouched and error holds the reason. The name
    // "hud.json" is there for the messages; the text itself comes from memory.
    bool load(const std::string& text, std::string& error) {
        auto blueprint = Blueprint::parse_scene(text, "hud.json", error);
        if (!blueprint) return false;
        for (auto& node : blueprint->build())
            scene().add_root(std::move(node));
        return true;
    }
};

TEST_F(UiSceneFile, WidgetsLoadWithTheirBindingsAndNamedChoices) {
    std::string error;
    ASSERT_TRUE(load(k_hud, error)) << error;
    auto* gauge = scene().find_path("/Canvas/Gauge")->get_component<engine::ui::Image>();
    EXPECT_EQ(gauge->fill_method, engine::ui::FillMethod::Radial360);
    EXPECT_EQ(gauge->fill_origin, 2);
    EXPECT_EQ(scene().find_path("/Canvas/Title")->get_component<engine::ui::Text>()->alignment,
              engine::ui::TextAlign::MiddleCenter);
    auto* fuel = scene().find_path("/Canvas/Fuel")->get_component<engine::ui::Slider>();
    EXPECT_FLOAT_EQ(fuel->value(), 900);
    // Loading the value 900 must not fire on_value_changed, since the journal checked below begins
    // with this change.
    fuel->set_value(899);
    // The title has no rectangle of its own, so it fills the canvas; it comes later in the
    // file, so it lies over the button and, made a raycast target, takes its clicks.
    EXPECT_EQ(events().probe({50, 50}).node.get(), scene().find_path("/Canvas/Title"));
    scene().find_path("/Canvas/Title")->get_component<engine::ui::Text>()->raycast_target = false;
    events().pointer_down(1, {50, 50});
    events().pointer_up(1, {50, 50});
    // The slider's own value takes the place of the 0 written as the binding's argument. "Plain"
    // comes from on_press, nothing is bound to the release, and the "self" argument turns into the
    // Pause button's node.
    EXPECT_EQ(UiProbe::journal(), (Lines{"Amount:899.000000", "Plain", "Clicked:Pause"}));
}

TEST_F(UiSceneFile, AChoiceThatIsNotOneIsAnErrorNamingTheChoices) {
    struct Case {
        const char* what;
        std::string from, to, says;
    };
    // The alignment row puts a bare number where a name belongs: a choice has to be given by name,
    // so 4 is refused like an unknown word.
    const Case cases[] = {
        {"fill method", R"("radial360")", R"("diagonal")",
         R"(expected one of "none", "horizontal", "vertical", "radial360", found)"},
        {"alignment", R"("middle_center")", "4", R"(expected one of "upper_left")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so that one row's mistake does not carry over into the next.
        std::string text = k_hud;
        // The from text must occur in k_hud: find() would otherwise give npos and replace() would
        // throw. It includes the quotes, so the whole JSON value is swapped and the file stays
        // valid JSON.
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(load(text, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("hud.json"), std::string::npos) << error;
    }
}

} // namespace
