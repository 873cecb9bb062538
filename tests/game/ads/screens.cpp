// Ads over a rendered scene: each kind is drawn on a real frame and checked where it must
// be. With BUSWAY_AD_SHOTS set to a folder, the frames are also saved there to look at.

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/platform_info.h"
#include "engine/render/picture.h"
#include "engine/render/render_subsystem.h"
#include "engine/ui/ui_subsystem.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace {

using game::AdsManager;
using game::ads::sandbox::AdScreen;

class AdScreens : public test::EngineTest {
protected:
    static constexpr int width = 640;
    static constexpr int height = 360;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        AdsManager::reset_shared_slots();
        engine::Platform::set_kind(engine::PlatformKind::Device);
        engine::RunMode mode;
        mode.headless = false;
        mode.width = width;
        mode.height = height;
        mode.data_dir = data_dir().path();
        engine::SubsystemRegistry::install(engine(), mode);
        m_render = engine::RenderSubsystem::current();
        if (!m_render || !m_render->has_window())
            GTEST_SKIP() << "no GL context here: " << (m_render ? m_render->error() : "no renderer");
        if (auto* ui = engine::ui::UiSubsystem::current()) ui->set_screen_size({width, height});
    }

    /// The demo scene's world with the ad manager on top; `answer` is the stored consent
    /// (-1: a first run).
    void load(int answer) {
        if (answer != -1) engine::StoredSettings::set_int(game::keys::gdpr_policy, answer);
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(engine::Assets::scenes() / "demo.json"));
        // The demo's greeter belongs to the program, not to this test.
        for (auto& node : scene["nodes"])
            if (node["name"] == "Demo") node["components"] = nlohmann::json::array();
        scene["nodes"].push_back({{"template", "Adsmanager"}, {"name", "Adsmanager"},
                                  {"overrides", {{"#AdsManager", {{"sceneLoadDelayTime", 1000.0},
                                                                   {"admob_Interstitial_AndroidId", "unit-inter"}}}}}});
        std::ofstream(data_dir() / "world.json") << scene.dump();
        engine().scenes().set_build_list({{"world", data_dir() / "world.json"}});
        ASSERT_TRUE(engine().scenes().load_now(0));
        m_ads = engine::Scene::current().find_node("Adsmanager")->get_component<AdsManager>();
        frames(150); // the start-up loads answer
    }
    void TearDown() override {
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        AdsManager::reset_shared_slots();
        EngineTest::TearDown();
    }

    engine::Picture shot(const char* name) {
        m_render->capture_next_frame();
        frames(1);
        engine::Picture image = *m_render->captured();
        if (const char* dir = std::getenv("BUSWAY_AD_SHOTS")) {
            std::string error;
            engine::save_png(image, std::filesystem::path(dir) / (std::string(name) + ".png"), error);
        }
        return image;
    }

    engine::RenderSubsystem* m_render = nullptr;
    AdsManager* m_ads = nullptr;
};

bool near(glm::vec4 a, glm::vec3 b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

TEST_F(AdScreens, TheConsentDialogIsUpOnAFirstRun) {
    load(-1);
    const engine::Picture image = shot("consent");
    // The agree button's green, right of the middle, under the message.
    const float scale = width / 1280.0f * 0.5f + height / 720.0f * 0.5f;
    const glm::vec4 agree = image.mean(width / 2 + static_cast<int>(150 * scale), height / 2 + static_cast<int>(120 * scale), 2);
    EXPECT_GT(agree.g, agree.r + 0.2f) << agree.r << " " << agree.g;
}

TEST_F(AdScreens, AnInterstitialCoversTheWholeFrame) {
    load(1);
    m_ads->ShowInterstitial_Admob();
    frames(1);
    const engine::Picture image = shot("interstitial");
    const glm::vec3 cover{0.06f, 0.07f, 0.12f};
    EXPECT_TRUE(near(image.mean(20, height - 20, 6), cover)) << "bottom-left corner";
    EXPECT_TRUE(near(image.mean(width / 2, height - 30, 6), cover)) << "the scene below is hidden";
    // The close button's red sits in the top-right corner.
    const glm::vec4 close = image.mean(width - 16, 16, 2);
    EXPECT_GT(close.r, 0.6f);
    EXPECT_LT(close.g, 0.4f);
}

TEST_F(AdScreens, ARewardedVideoCoversTheFrameWhileItCountsDown) {
    load(1);
    game::ads::sandbox::settings().of(game::ads::sandbox::Network::Admob).latency = 0;
    m_ads->ShowAdmob_RewardAd(); // nothing loaded yet: this requests one
    frames(5);
    m_ads->ShowAdmob_RewardAd();
    frames(1);
    ASSERT_TRUE(AdScreen::is_showing());
    const engine::Picture image = shot("rewarded");
    EXPECT_TRUE(near(image.mean(20, height - 20, 6), {0.06f, 0.07f, 0.12f}));
    // Its close button is greyed while the video counts down.
    const glm::vec4 close = image.mean(width - 16, 16, 2);
    EXPECT_LT(std::abs(close.r - close.g), 0.1f) << close.r << " " << close.g;
}

TEST_F(AdScreens, TheBannerDrawsAtTheTopAndTheNativePanelAtTheBottom) {
    load(1);
    m_ads->ShowNativeAd_Admob(true);
    frames(1);
    const engine::Picture image = shot("banner_and_native");
    // The banner strip: 320x50 reference pixels at the top centre, in the sandbox's yellow.
    const float scale = width / 1280.0f * 0.5f + height / 720.0f * 0.5f;
    const glm::vec4 banner = image.mean(width / 2 - static_cast<int>(120 * scale), static_cast<int>(10 * scale), 2);
    EXPECT_TRUE(near(banner, {0.95f, 0.85f, 0.25f}, 0.12f)) << banner.r << " " << banner.g << " " << banner.b;
    // The native panel's white frame near the bottom.
    const glm::vec4 panel = image.mean(width / 2 - static_cast<int>(120 * scale), height - static_cast<int>(80 * scale), 2);
    EXPECT_GT(panel.r + panel.g + panel.b, 2.5f);
}

} // namespace
