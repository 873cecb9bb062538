#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/main_thread_queue.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"
#include "support/engine_fixture.h"

namespace test {

/// The menus' build list with small stand-in scenes: each test puts the screen it tries
/// at its own index, and the others hold just a marker node named after the scene, so a
/// load by index or name shows where it went.
class MenuTest : public EngineTest {
protected:
    static inline const std::vector<std::string> scene_names{"splash",          "mainmenu", "VehicleSelection",
                                                             "modeselection",   "LevelSelection", "gameplay"};

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::Time::set_scale(1);
        engine::Input::reset();
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
        engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(engine::RunMode{}));
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Input::reset();
        engine::MainThreadQueue::clear();
        game::ads::sandbox::reset();
        game::AdsManager::reset_shared_slots();
        engine::Time::set_scale(1);
    }

    /// Loads `nodes` as build index `index` (the other indices are marker scenes), with the
    /// scene's sound manager added, and runs the frame in which it starts.
    void open(int index, nlohmann::json nodes) {
        stage(index, std::move(nodes));
        std::vector<engine::SceneManager::Entry> entries;
        for (std::size_t i = 0; i < scene_names.size(); ++i) {
            const std::string& name = scene_names[i];
            nlohmann::json doc = {{"name", name}};
            auto staged = m_staged.find(static_cast<int>(i));
            doc["nodes"] = staged != m_staged.end() ? staged->second
                                                    : nlohmann::json::array({{{"name", name + "Marker"}}});
            const auto file = data_dir().path() / (name + ".json");
            std::ofstream(file) << doc.dump(2);
            entries.push_back({name, file});
        }
        engine().scenes().set_build_list(entries);
        ASSERT_TRUE(engine().scenes().load_now(index)) << last_log_line();
        frames(1);
    }

    /// Puts `nodes` (with a sound manager) at build index `index` for later loads.
    void stage(int index, nlohmann::json nodes) {
        nodes.push_back(sound_node());
        m_staged[index] = std::move(nodes);
    }

    /// The sound manager every menu's `sound` field points at ("/Sound#SoundManager").
    static nlohmann::json sound_node() {
        return nlohmann::json::parse(R"({"name": "Sound", "components": [
            {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
             "buttonclick": "click"}],
            "children": [{"name": "Music", "components": [{"type": "AudioSource"}]},
                         {"name": "Effects", "components": [{"type": "AudioSource"}]}]})");
    }

    /// How many click sounds have played so far.
    static int clicks() {
        auto& null = dynamic_cast<engine::NullAudioBackend&>(engine::Audio::backend());
        int n = 0;
        for (const engine::NullVoice& v : null.voices()) n += v.clip == "click";
        return n;
    }

    /// A root node, or any node by path, active or not.
    engine::Node* node(const std::string& path) { return scene().find_path(path); }
    bool active(const std::string& path) {
        engine::Node* n = node(path);
        EXPECT_NE(n, nullptr) << path;
        return n && n->active_self();
    }
    /// The scene now loaded, by the marker node or the name in the build list.
    static std::string loaded() { return engine::SceneManager::active_name(); }

    static std::string last_log_line() {
        const auto& lines = engine::Log::captured();
        return lines.empty() ? std::string() : lines.back().text;
    }

    void run_seconds(double seconds) { frames(static_cast<int>(seconds / frame_time + 0.5)); }

private:
    std::map<int, nlohmann::json> m_staged;
};

} // namespace test
