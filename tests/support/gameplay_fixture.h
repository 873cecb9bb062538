#pragma once

#include "engine/core/log.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "game/state/game_manager.h"
#include "support/engine_fixture.h"

namespace test {

/// An engine with every subsystem, the build list read and the gameplay scene's index known,
/// for tests that play levels of the real scene.
class GameplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::Time::set_scale(1);
        engine::Templates::clear_cache();
        engine::SubsystemRegistry::install(engine(), engine::RunMode{});
        ASSERT_TRUE(engine().scenes().read_build_list());
        auto index = engine().scenes().index_of("gameplay");
        ASSERT_TRUE(index);
        m_gameplay = *index;
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Time::set_scale(1);
    }
    /// Loads the gameplay scene on level `level` of mode `mode` (1 easy, 2 challenge), as a
    /// start from the menus would, and runs its first frames with the clock going (the
    /// objective dialog stops it; the follow cameras ease only while it runs).
    bool load_level(int mode, int level) {
        game::GameManager::start_choice = game::GameManager::StartChoice{mode, level};
        if (game::GameManager* gm = game::GameManager::instance()) {
            gm->currentSelectedMode = mode;
            gm->currentSelectedLevel = level;
        }
        if (!engine().scenes().load_now(m_gameplay)) return false;
        frames(2);
        engine::Time::set_scale(1);
        return true;
    }
    int m_gameplay = 0;
};

} // namespace test
