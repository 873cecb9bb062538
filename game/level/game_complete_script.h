#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/sound/sound_manager.h"
#include "game/state/level_record.h"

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
    /// The complete dialog's line of what this level paid ("Reward 11000 + checkpoints 400").
    engine::Ref<engine::Text> EarnedText;
    /// The panel's cash, brought up to the new total as the dialog opens.
    engine::Ref<engine::Text> panelCash;
    /// The dollar icons flying to the cash: put away under the dialog (time stands still there).
    engine::Ref<engine::Node> dollarIcons;
    /// The complete dialog's row of three stars, lit for the stars this run earned.
    engine::Ref<engine::Node> starsRow;
    /// The complete dialog's line of this run and the level's best result.
    engine::Ref<engine::Text> bestText;
    engine::Ref<SoundManager> sound;
    /// A result has been shown in this level.
    bool done = false;

    /// Cash paid for completing a level of `mode`.
    static int reward(int mode) { return mode == 1 ? 11000 : 22000; }

    void LevelComplete();
    void LevelFail();
    void TimeUp();

    void on_start() override;

private:
    /// Freezes time and silences the scene under the result's dialog.
    void freeze(engine::Node* dialog);

    /// The stored cash as the level began.
    int m_cash_at_start = 0;
};

/// The complete dialog's line of what a level paid: its reward and, when the checkpoints
/// paid too, what they paid ("Reward 11000  +  checkpoints 400").
std::string earned_line(int reward, int earned);

} // namespace game
