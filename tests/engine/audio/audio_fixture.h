#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_backend.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace test {

/// A source with `clip` on a new root node of the scene (it starts with the next frame).
inline engine::AudioSource* add_source(engine::Scene& scene, const std::string& name,
                                       const std::string& clip) {
    auto node = std::make_unique<engine::Node>(name);
    auto* s = node->add_component<engine::AudioSource>();
    s->clip = clip;
    scene.add_root(std::move(node));
    return s;
}

/// A headless engine with the audio subsystem (so the null backend) and helpers to put
/// sources in the scene.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(engine::RunMode{}));
    }

    engine::NullAudioBackend& null() {
        auto* b = dynamic_cast<engine::NullAudioBackend*>(&engine::Audio::backend());
        EXPECT_NE(b, nullptr);
        return *b;
    }

    /// A started source on a new root node.
    engine::AudioSource* source(const std::string& clip, bool loop = false,
                                const std::string& name = "Speaker") {
        auto* s = add_source(scene(), name, clip);
        s->loop = loop;
        frames(1);
        return s;
    }

    /// Frames until game time has moved on by `seconds` (rounded up to whole frames).
    void play_for(double seconds) {
        double until = engine::Time::time() + seconds - 1e-9;
        while (engine::Time::time() < until)
            frames(1);
    }
};

} // namespace test
