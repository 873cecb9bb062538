// The splash's own screen: its bar stands empty while the consent question is up, then
// fills over the ad manager's wait and is full before the main menu replaces it.

#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/templates.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/menus/splash_screen.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using nlohmann::json;

json splash_screen() {
    return json::parse(R"([
        {"template": "Adsmanager", "name": "Adsmanager"},
        {"name": "Splash", "components": [{"type": "SplashScreen", "bar": "/Bar#Image", "status": "/Status#Text"}]},
        {"name": "Bar", "components": [{"type": "Image", "fill_method": "horizontal", "fill_amount": 0}]},
        {"name": "Status", "components": [{"type": "Text"}]}])");
}

class SplashScreenTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::Templates::clear_cache();
    }
    float fill() { return node("/Bar")->get_component<engine::ui::Image>()->fill_amount; }
    std::string status() { return node("/Status")->get_component<engine::Text>()->text; }
};

TEST_F(SplashScreenTest, TheBarWaitsForTheAnswerThenIsFullBeforeTheMenuComes) {
    open(0, splash_screen());
    game::AdsManager* ads = game::AdsManager::instance();
    ASSERT_NE(ads, nullptr);
    run_seconds(2);
    EXPECT_EQ(fill(), 0.0f) << "nothing loads while the question is up";
    EXPECT_EQ(status(), "");
    ads->SetGDPRActivation(true);
    float last = 0.0f;
    bool was_full = false;
    // Frame by frame up to the load: the bar only grows, and it is full before the scene goes.
    for (int f = 0; f < 600 && engine::SceneManager::active_index() == 0; ++f) {
        frames(1);
        if (engine::SceneManager::active_index() != 0) break;
        EXPECT_GE(fill(), last);
        last = fill();
        was_full = fill() == 1.0f;
    }
    EXPECT_TRUE(was_full);
    EXPECT_EQ(loaded(), "mainmenu");
}

TEST_F(SplashScreenTest, ALaterStartWithTheAnswerStoredFillsAtOnce) {
    engine::StoredSettings::set_int(game::keys::gdpr_policy, 0);
    open(0, splash_screen());
    run_seconds(1);
    EXPECT_GT(fill(), 0.0f);
    EXPECT_EQ(status(), "Loading the town...");
}

} // namespace
