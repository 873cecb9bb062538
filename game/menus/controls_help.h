#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/level/game_control_keys.h"

namespace game {

/// The controls help: a full-screen overlay with three columns (keyboard, game controller,
/// touch), opened by F1 or a help button and closed by either again or a tap anywhere on it.
/// In a level the keyboard's F1 is the panel keys' help switch, which this overlay follows,
/// so there is one switch for both; elsewhere this component reads F1 itself.
class ControlsHelp : public engine::Component {
    BUSWAY_COMPONENT(ControlsHelp)
public:
    /// The overlay's root (inactive while closed); its button closes it.
    engine::Ref<engine::Node> overlay;
    engine::Ref<engine::Text> keyboard;
    engine::Ref<engine::Text> controller;
    engine::Ref<engine::Text> touch;
    /// What the game is about, above the controls.
    engine::Ref<engine::Text> goal;
    /// The level's desktop keys, when there are any.
    engine::Ref<PanelKeys> keys;
    /// Open now (without panel keys; with them their own `help` says).
    bool shown = false;

    void Toggle();
    void Show();
    void Hide();
    bool visible() const;

    /// The goal of every level in two sentences.
    static std::string goal_text();
    static std::string keyboard_text();
    static std::string controller_text();
    static std::string touch_text();

    void on_start() override;
    void on_frame() override;

private:
    void set_visible(bool on);
    void show_overlay();
};

} // namespace game
