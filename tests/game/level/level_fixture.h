#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/main_thread_queue.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"
#include "game/state/game_manager.h"
#include "game/state/level_state.h"
#include "support/engine_fixture.h"

namespace test {

/// Stands in for the bus placement's hold on the bus and records each call.
struct HoldRecorder : engine::Object, game::BusHold {
    std::vector<bool> calls;
    void StopVehicle(bool isStop) override { calls.push_back(isStop); }
    /// Makes this the level's bus hold (for the scene loaded now).
    void install() { game::level_state().hold = this; }
};

/// A gameplay scene cut down to what the level flow needs: a kept GameManager with the
/// chosen mode and level, and a scene built from `nodes` (a JSON list of scene nodes).
class LevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::Analytics::open(data_dir().path() / "analytics.jsonl");
        engine::Time::set_scale(1);
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
    }
    void TearDown() override {
        engine::Analytics::close();
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
        EngineTest::TearDown();
    }

    /// Builds the scene as a load would: every node woken before the first start.
    void load(const nlohmann::json& nodes) {
        std::string error;
        auto bp = engine::Blueprint::parse_scene(nlohmann::json{{"name", "gameplay"}, {"nodes", nodes}}.dump(),
                                                 "gameplay test scene", error);
        ASSERT_TRUE(bp) << error;
        for (auto& n : bp->build()) scene().add_root(std::move(n));
    }

    /// The GameManager the menus leave behind, with their choice of mode and level.
    game::GameManager& choose(int mode, int level) {
        load(nlohmann::json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}}));
        game::GameManager* gm = game::GameManager::instance();
        gm->currentSelectedMode = mode;
        gm->currentSelectedLevel = level;
        return *gm;
    }

    /// A root node by name, active or not (Scene::find sees active nodes only).
    engine::Node* root_named(const std::string& name) {
        for (std::size_t i = 0; i < scene().root_count(); ++i)
            if (scene().root(i)->name() == name) return scene().root(i);
        return nullptr;
    }

    /// Analytics events written so far, one JSON object each.
    std::vector<nlohmann::json> analytics() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(data_dir().path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

} // namespace test
