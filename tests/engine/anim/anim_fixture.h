#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/controller.h"
#include "engine/core/assets.h"
#include "engine/core/templates.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace test {

/// An engine with the animation subsystem. Controllers a test writes with
/// `write_controller` live in a temporary assets folder; the game's own assets are used
/// otherwise.
class AnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_root = engine::Assets::root();
        engine::AnimatorController::clear_cache();
        engine::Templates::clear_cache();
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Assets::set_root(m_root);
        engine::AnimatorController::clear_cache();
        engine::Templates::clear_cache();
    }

    /// Writes assets/animators/<name>.json in the temporary assets folder and reads
    /// assets from there from now on.
    void write_controller(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(m_assets / "animators");
        std::ofstream(m_assets / "animators" / (name + ".json")) << text;
        engine::Assets::set_root(m_assets.path());
    }
    std::string controller_file(const std::string& name) const {
        return (m_assets / "animators" / (name + ".json")).string();
    }

private:
    TempDir m_assets;
    std::filesystem::path m_root;
};

} // namespace test
