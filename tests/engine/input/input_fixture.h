#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"
#include "support/engine_fixture.h"

namespace test {

/// Writes what the game sees of one key in each frame hook, as "D" (went down), "H" (held)
/// and "U" (went up), e.g. "DH", "DU", "" — so tests check what components read, not
/// what the input state holds between frames.
class KeyWatcher : public engine::Component {
    BUSWAY_COMPONENT(KeyWatcher)
public:
    SDL_Scancode key = SDL_SCANCODE_SPACE;
    std::vector<std::string> seen;
    std::vector<bool> back;

    void on_frame() override {
        std::string s;
        if (engine::Input::key_down(key)) s += 'D';
        if (engine::Input::key_held(key)) s += 'H';
        if (engine::Input::key_up(key)) s += 'U';
        seen.push_back(s);
        back.push_back(engine::Input::back_pressed());
    }
};

/// An engine with the input subsystem and one watcher in the scene.
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
        auto node = std::make_unique<engine::Node>("Watcher");
        watcher = node->add_component<KeyWatcher>();
        scene().add_root(std::move(node));
    }

    void TearDown() override {
        // A pump a test installed captures its locals.
        engine::Input::set_event_pump(nullptr);
        engine::Input::close_devices();
        EngineTest::TearDown();
    }

    KeyWatcher* watcher = nullptr;
};

} // namespace test
