#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/sound/sound_manager.h"

namespace game {

/// Ends a level: complete, fail or time up. The first of them in a level shows its
/// dialog, freezes game time and silences the scene; later ones change nothing.
/// Completion also pays, unlocks the next level and asks for the review and the ads.
class GameCompleteScript : public engine::Component {
    BUSWAY_COMPONENT(GameCompleteScript)
public:
    engine::Ref<engine::Node> LevelCompDialog;
    /// Its reason line is written by whoever fails the level, before LevelFail.
    engine::Ref<engine::Node> LevelFailDialog;
    engine::Ref<engine::Node> TimeUpDialog;
    /// The complete dialog's cash line.
    engine::Ref<engine::Text> TotalCash;
    engine::Ref<SoundManager> sound;
    /// A result has been shown in this level.
    bool done = false;

    /// Cash paid for completing a level of `mode`.
    static int reward(int mode) { return mode == 1 ? 11000 : 22000; }

    void LevelComplete();
    void LevelFail();
    void TimeUp();

    void on_start() override { done = false; }

private:
    /// Freezes time and silences the scene under the result's dialog.
    void freeze(engine::Node* dialog);
};

} // namespace game
