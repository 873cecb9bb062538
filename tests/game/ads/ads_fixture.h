#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/platform_info.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace test {

using Lines = std::vector<std::string>;

/// A fresh run of the ad manager over the sandbox networks: the queue pump and the ad
/// screen installed, every sandbox network and shared slot forgotten, a device platform.
class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
        engine::Platform::set_kind(engine::PlatformKind::Device);
        engine::Analytics::close();
        engine::SubsystemRegistry::install(engine(), engine::RunMode{});
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
        engine::Platform::set_kind(engine::PlatformKind::Device);
    }

    /// The settings every test starts from: named ad units, so the journal shows which is used.
    static nlohmann::json unit_fields() {
        return {{"admob_Interstitial_AndroidId", "unit-inter"},  {"admob_Rewarded_AndroidId", "unit-rew"},
                {"AdmobBanner_Android_Id", "unit-banner"},       {"Admob_MediumRectBanner_Android_Id", "unit-rect"},
                {"admob_Native_AndroidId", "unit-native"},       {"FB_Interstitial_AndroidID", "fb-inter"},
                {"FB_RewardedVideo_AndroidID", "fb-rew"},        {"FB_Banner_AndroidID", "fb-banner"}};
    }

    /// Loads a scene holding the stored template with `fields` over the manager's settings,
    /// as the splash scene does. Its start step runs in the next frame.
    game::AdsManager& load_manager(nlohmann::json fields = nlohmann::json::object(), bool clear_log = true) {
        nlohmann::json all = unit_fields();
        if (fields.is_object()) all.update(fields);
        nlohmann::json splash = {{"name", "splash"},
                                {"nodes", {{{"template", "Adsmanager"}, {"name", "Adsmanager"},
                                            {"overrides", {{"#AdsManager", all}}}}}}};
        write(data_dir() / "splash.json", splash);
        write(data_dir() / "next.json", {{"name", "next"}, {"nodes", {{{"name", "NextSceneMarker"}}}}});
        engine().scenes().set_build_list({{"splash", data_dir() / "splash.json"}, {"next", data_dir() / "next.json"}});
        EXPECT_TRUE(engine().scenes().load_now(0));
        if (clear_log) engine::Log::clear_capture();
        game::AdsManager* m = scene().find_node("Adsmanager")->get_component<game::AdsManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    /// Stores a consent answer as an earlier run would have.
    static void answered(int gdpr) { engine::StoredSettings::set_int(game::keys::gdpr_policy, gdpr); }

    void run_seconds(double seconds) { frames(static_cast<int>(seconds / frame_time + 0.5)); }

    static game::ads::sandbox::NetworkSettings& net(game::ads::sandbox::Network n) {
        return game::ads::sandbox::settings().of(n);
    }
    static void fill(game::ads::sandbox::Network n, game::ads::sandbox::Format f, bool on) {
        net(n).fill[static_cast<std::size_t>(f)] = on;
    }
    static Lines& journal() { return game::ads::sandbox::journal(); }

    /// The captured log lines, in order (the accessor's lines left out unless asked).
    static Lines log_lines(bool with_accessor = false) {
        Lines out;
        for (const engine::LogLine& l : engine::Log::captured()) {
            const bool accessor = l.text == "instance created********" || l.text == "instance not created********";
            if (with_accessor || !accessor) out.push_back(l.text);
        }
        return out;
    }
    /// Lines of the journal that start with `prefix`.
    static Lines journal_of(const std::string& prefix) {
        Lines out;
        for (const std::string& l : journal())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

private:
    static void write(const std::filesystem::path& file, const nlohmann::json& doc) { std::ofstream(file) << doc.dump(2); }
};

} // namespace test
