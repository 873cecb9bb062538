#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_backend.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"
#include "game/level/game_control.h"
#include "level_fixture.h"

namespace test {

/// The control panel in a cut-down gameplay scene: its dialogs, a bus with its lamps, a
/// sound manager with generated clips and a game state of its own. The scene is the third
/// entry of a build list of files in the data folder (a marker scene stands for the main
/// menu at index 1), so restart and next level really load.
class PanelTest : public LevelTest {
protected:
    static constexpr int gameplay_index = 2;
    static constexpr int menu_index = 1;

    void SetUp() override {
        LevelTest::SetUp();
        engine::Input::reset();
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
        engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(engine::RunMode{}));
    }
    void TearDown() override {
        engine::Input::reset();
        LevelTest::TearDown();
    }

    /// The gameplay scene's nodes; tests may add their own before loading.
    static nlohmann::json panel_nodes() {
        return nlohmann::json::parse(R"([
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "Sound", "components": [
                {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
                 "buttonclick": "click", "HornSoundclip": "horn", "blinksound": "tick", "busdoorOpen": "door",
                 "radiosounds": ["radio1", "radio2"]}],
             "children": [
                {"name": "Music", "components": [{"type": "AudioSource"}]},
                {"name": "Effects", "components": [{"type": "AudioSource"}]}]},
            {"name": "Objective"},
            {"name": "ControlMode", "active": false},
            {"name": "Pause", "active": false},
            {"name": "Complete", "active": false},
            {"name": "Fuel", "active": false, "children": [{"name": "Warning"}]},
            {"name": "RateUs", "active": false},
            {"name": "DoorButton"},
            {"name": "LeftLit", "active": false},
            {"name": "RightLit", "active": false},
            {"name": "HazardLit", "active": false},
            {"name": "Driving", "children": [
                {"name": "HandBrake"},
                {"name": "GearBox", "children": [
                    {"name": "Drive"}, {"name": "Reverse", "active": false},
                    {"name": "DriveActive", "active": false}, {"name": "ReverseActive"}]}]},
            {"name": "Bus", "tag": "Player", "components": [{"type": "VehicleInput"}], "children": [
                {"name": "carsignals", "children": [
                    {"name": "RightLamp", "active": false}, {"name": "LeftLamp", "active": false}]},
                {"name": "backlights", "active": false}]},
            {"name": "Panel", "components": [
                {"type": "GameControl", "sound": "/Sound#SoundManager", "pauseDialoge": "/Pause",
                 "ObjectiveDialoge": "/Objective", "controldialoge": "/ControlMode",
                 "carsignals": "/Bus/carsignals", "leftSignalActiveBtn": "/LeftLit",
                 "rightSignalActiveBtn": "/RightLit", "parkingSignalActiveBtn": "/HazardLit",
                 "busdoorbtn": "/DoorButton", "fuelDialoge": "/Fuel", "fuelDialogeWarningText": "/Fuel/Warning",
                 "rateUsDialoge": "/RateUs", "backlights": "/Bus/backlights",
                 "vehicleUiControls": "/Driving", "HandBrake": "/Driving/HandBrake", "GearBox": "/Driving/GearBox",
                 "gearDrive": "/Driving/GearBox/Drive", "gearReverse": "/Driving/GearBox/Reverse",
                 "gearDriveActive": "/Driving/GearBox/DriveActive",
                 "gearReverseActive": "/Driving/GearBox/ReverseActive"}]}
        ])");
    }

    /// Writes the build list (0 and 1 are marker scenes, 2 the gameplay scene made of
    /// `nodes`) and loads the gameplay scene; its components start in the next frame.
    game::GameControl& load_panel(const nlohmann::json& nodes = panel_nodes()) {
        write(data_dir().path() / "first.json", marker("first"));
        write(data_dir().path() / "menu.json", marker("menu"));
        write(data_dir().path() / "gameplay.json", {{"name", "gameplay"}, {"nodes", nodes}});
        engine().scenes().set_build_list({{"first", data_dir().path() / "first.json"},
                                          {"menu", data_dir().path() / "menu.json"},
                                          {"gameplay", data_dir().path() / "gameplay.json"}});
        EXPECT_TRUE(engine().scenes().load_now(gameplay_index));
        return panel();
    }

    game::GameControl& panel() { return *node("Panel")->get_component<game::GameControl>(); }

    /// A node by path from the scene root, active or not.
    engine::Node* node(const std::string& path) {
        const auto slash = path.find('/');
        engine::Node* root = root_named(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->find_path(path.substr(slash + 1));
    }
    bool shown(const std::string& path) {
        engine::Node* n = node(path);
        EXPECT_NE(n, nullptr) << path;
        return n && n->active_self();
    }

    /// One frame with `key` held down from its start (the key goes up after it).
    void tap(SDL_Scancode key) {
        engine::Input::press_key(key);
        frames(1);
        engine::Input::release_key(key);
    }

    /// How many times `clip` has started since the run began.
    int started(const std::string& clip) {
        const auto& voices = dynamic_cast<engine::NullAudioBackend&>(engine::Audio::backend()).voices();
        return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                              [&](const engine::NullVoice& v) { return v.clip == clip; }));
    }

    void run_seconds(double seconds) { frames(static_cast<int>(seconds / frame_time + 0.5)); }

private:
    static nlohmann::json marker(const std::string& name) {
        return {{"name", name}, {"nodes", {{{"name", name + "Marker"}}}}};
    }
    static void write(const std::filesystem::path& file, const nlohmann::json& doc) {
        std::ofstream(file) << doc.dump(2);
    }
};

} // namespace test
