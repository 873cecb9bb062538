#pragma once

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace test {

/// The real engine with every subsystem and the gameplay scene's build index, for tests
/// that play whole levels with the autopilot.
class LevelPlay : public test::EngineTest {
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
    int m_gameplay = 0;
};

} // namespace test
