// The gameplay panel on phone screens: every button and switch of the real gameplay scene is big
// enough for a thumb on a 2400x1080 phone and lies wholly on each screen the game targets.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_subsystem.h"
#include "support/engine_fixture.h"

namespace {

void collect_buttons(engine::Node& node, std::vector<engine::Node*>& out) {
    if (node.get_component<engine::ui::Button>() || node.get_component<engine::ui::Toggle>()) out.push_back(&node);
    for (std::size_t i = 0; i < node.child_count(); ++i) collect_buttons(*node.child(i), out);
}

class PanelOnPhones : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Templates::clear_cache();
        engine::SubsystemRegistry::install(engine(), engine::RunMode{});
        ASSERT_TRUE(engine().scenes().read_build_list());
        auto index = engine().scenes().index_of("gameplay");
        ASSERT_TRUE(index);
        ASSERT_TRUE(engine().scenes().load_now(*index));
        frames(2);
        canvas = scene().find_path("/Canvas");
        ASSERT_NE(canvas, nullptr);
        collect_buttons(*canvas, buttons);
    }

    // The button's rectangle on a screen of that size, shown with every dialog and group
    // above it switched on for the look (and put back as it was).
    engine::ui::ScreenRect rect_of(engine::Node* button, glm::vec2 screen) {
        std::vector<engine::Node*> switched;
        for (engine::Node* n = button; n; n = n->parent()) {
            if (!n->active_self()) {
                n->set_active(true);
                switched.push_back(n);
            }
        }
        engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
        ui->set_screen_size(screen);
        const engine::ui::LayoutEntry* e = ui->events().layout().find(button);
        engine::ui::ScreenRect r = e ? e->frame.rect() : engine::ui::ScreenRect{};
        for (engine::Node* n : switched) n->set_active(false);
        return r;
    }

    engine::Node* canvas = nullptr;
    std::vector<engine::Node*> buttons;
};

TEST_F(PanelOnPhones, EveryButtonIsThumbSizedOnA2400By1080Phone) {
    // 9 mm at about 400 pixels to the inch.
    constexpr float thumb = 140.0f;
    ASSERT_GT(buttons.size(), 20u) << "the scene's panel, dialogs and gears";
    for (engine::Node* b : buttons) {
        engine::ui::ScreenRect r = rect_of(b, {2400, 1080});
        EXPECT_GE(std::min(r.size().x, r.size().y), thumb)
            << b->path() << " is " << r.size().x << " x " << r.size().y << " pixels";
    }
}

TEST_F(PanelOnPhones, EveryButtonStaysOnScreenFrom16By9To20By9) {
    const glm::vec2 screens[] = {{2400, 1080}, {1920, 1080}, {1280, 720}, {1600, 720}};
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        for (engine::Node* b : buttons) {
            engine::ui::ScreenRect r = rect_of(b, screen);
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.x + 0.5f &&
                        r.max.y <= screen.y + 0.5f)
                << b->path() << " at (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
        }
    }
}

} // namespace

namespace {

bool overlap(const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(PanelOnPhones, TheNativeAdNeverCoversADialogsButtons) {
    engine::Node* native = scene().find_path("/Adsmanager/NativeAdPanel");
    ASSERT_NE(native, nullptr) << "the ad manager runs in the gameplay scene";
    std::vector<engine::Node*> parts;
    for (std::size_t i = 0; i < native->child_count(); ++i) parts.push_back(native->child(i));
    const glm::vec2 screens[] = {{2400, 1080}, {1920, 1080}, {1280, 720}, {1600, 720}, {2340, 1080}};
    int checked = 0;
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        for (engine::Node* b : buttons) {
            // The dialogs' buttons (those under a node named "Panel"), not the driving panel's.
            if (b->path().find("/Panel/") == std::string::npos) continue;
            engine::ui::ScreenRect br = rect_of(b, screen);
            for (engine::Node* part : parts) {
                engine::ui::ScreenRect pr = rect_of(part, screen);
                ASSERT_GT(pr.size().x, 0.0f) << part->path() << " is not laid out";
                ++checked;
                EXPECT_FALSE(overlap(pr, br)) << part->path() << " covers " << b->path();
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// The store's review prompt that may come up over the result of a level leaves what the
// level paid, the new total and the dialog's buttons readable, on every screen.
TEST_F(PanelOnPhones, TheReviewPromptLeavesTheResultReadable) {
    engine::Node* prompt = scene().find_path("/Adsmanager/AdOverlay/ReviewPrompt");
    ASSERT_NE(prompt, nullptr);
    std::vector<engine::Node*> result;
    for (const char* part : {"Title", "Earned", "TotalLabel", "TotalCash", "Best", "Stars", "Next", "Restart", "Menu"}) {
        engine::Node* n = scene().find_path(std::string("/Canvas/LevelCompDialog/Panel/") + part);
        ASSERT_NE(n, nullptr) << part;
        result.push_back(n);
    }
    const glm::vec2 screens[] = {{2400, 1080}, {1920, 1080}, {1280, 720}, {1600, 720}, {2340, 1080}};
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        engine::ui::ScreenRect pr = rect_of(prompt, screen);
        ASSERT_GT(pr.size().x, 0.0f);
        EXPECT_TRUE(pr.min.x >= 0 && pr.min.y >= 0 && pr.max.x <= screen.x && pr.max.y <= screen.y);
        for (engine::Node* n : result)
            EXPECT_FALSE(overlap(pr, rect_of(n, screen))) << "the review prompt covers " << n->path();
    }
}

} // namespace
