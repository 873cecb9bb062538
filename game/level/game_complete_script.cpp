/*
 * Carries out the three endings of a level, each entered through a public operation and guarded by
 * one shared flag that `on_start` clears. `on_start` also empties the level's tally and notes the
 * stored cash, which the completion path later reads back. Completion runs in a fixed order: pay
 * the reward, write the cash texts, store the run, light the stars, unlock the next level, then
 * stop time and call the ads. Failing and running out of time take a shorter path: show the
 * dialog, stop time and handle the sound, with ads after a failure.
 */
#include "game/level/game_complete_script.h"

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "game/ads/ads_manager.h"
#include "game/level/star_row.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "game/state/cash.h"

namespace game {

namespace {

struct Choice {
    int mode = 1;
    int level = 1;
};

// Without a game manager the result counts as mode 1, level 1.
Choice chosen() {
    GameManager* gm = GameManager::instance();
    return gm ? Choice{gm->currentSelectedMode, gm->currentSelectedLevel} : Choice{};
}

} // namespace

std::string earned_line(int reward, int earned) {
    std::string line = "Reward " + std::to_string(reward);
    // An `earned` of 11000 on a reward of 11000 gives 0, and the checkpoint part is left out; a
    // negative difference drops it too.
    const int extra = earned - reward;
    if (extra > 0) line += "  +  checkpoints " + std::to_string(extra);
    return line;
}

void GameCompleteScript::on_start() {
    done = false;
    level_state().tally = {};
    m_cash_at_start = engine::StoredSettings::get_int(keys::cash);
}

// Time stops even when no dialog is set.
void GameCompleteScript::freeze(engine::Node* dialog) {
    if (dialog) dialog->set_active(true);
    engine::Time::set_scale(0);
}

void GameCompleteScript::LevelComplete() {
    if (done) return;
    // Set before any cash is paid, so a second call cannot pay the reward twice.
    done = true;
    level_state().LevelOver = true;
    if (LevelCompDialog) LevelCompDialog->set_active(true);

    const Choice c = chosen();
    // The last level of a mode pays its reward and shows the total like any other; there
    // is no level after it to unlock.
    const int total = add_cash(reward(c.mode));
    if (TotalCash) TotalCash->set_text(std::to_string(total));
    // In mode 1, starting at 50000 with 400 added on the way, the total is 61400 and the
    // difference 11400.
    if (EarnedText) EarnedText->set_text(earned_line(reward(c.mode), total - m_cash_at_start));
    // Nothing on the panel stands stale or half-way under the dialog.
    if (panelCash) panelCash->set_text(std::to_string(total));
    if (dollarIcons)
        for (std::size_t i = 0; i < dollarIcons->child_count(); ++i) dollarIcons->child(i)->set_active(false);
    const LevelTally& tally = level_state().tally;
    const LevelResult run{true, tally.hits, tally.respawns, tally.fuel_percent};
    // Stored before the text below is written, because `result_line` needs the record returned
    // here.
    const LevelRecord best = store_result(c.mode, c.level, run);
    engine::Log::info("result: " + std::to_string(stars_for(run, c.mode)) + " stars (knocks " + std::to_string(run.hits) +
                      ", respawns " + std::to_string(run.respawns) + ", fuel " + std::to_string(run.fuel_percent) +
                      " %)");
    show_stars(starsRow.get(), stars_for(run, c.mode));
    if (bestText) bestText->set_text(result_line(run, best, c.mode));
    if (c.level + 1 <= GameUtils::TOTAL_LEVELS) {
        const char* unlock_key = c.mode == 1 ? keys::levels_unlocked : keys::challenge_levels_unlocked;
        // Only finishing the newest unlocked level moves the mark: with 5 stored, level 5 makes it
        // 6, while replaying level 3 leaves 5.
        if (c.level == engine::StoredSettings::get_int(unlock_key)) {
            if (GameManager* gm = GameManager::instance()) gm->LogDebug("Next Level Is Unlocked");
            engine::StoredSettings::set_int(unlock_key, c.level + 1);
        }
    }

    if (sound) sound->pauseSounds(false);
    engine::Time::set_scale(0);
    AdsManager* ads = AdsManager::instance();
    // Odd levels ask for the review: 1, 3, 5 and so on.
    if (ads && c.level % 2 == 1) ads->InAppReview();
    if (ads) {
        ads->Show_Priority_InterStitialAd(AdNetworkPriorities::Vendra);
        ads->ShowNativeAd_Admob(true);
    }
    // Mode 1 reports through the ads manager and sends nothing without one; other modes report
    // directly.
    if (c.mode == 1) {
        if (ads) ads->VendraAnalytics_levelComplete(c.level);
    } else {
        engine::Analytics::custom_event("level_complete2", {{"level_index", c.level}});
    }
}

void GameCompleteScript::LevelFail() {
    if (done) return;
    engine::Log::info("level Fail");
    freeze(LevelFailDialog.get());
    done = true;
    if (sound) sound->pauseSounds(false);
    if (AdsManager* ads = AdsManager::instance()) {
        ads->Show_Priority_InterStitialAd(AdNetworkPriorities::applovin);
        ads->ShowNativeAd_Admob(true);
    }
}

void GameCompleteScript::TimeUp() {
    if (done) return;
    engine::Log::info("Time up");
    freeze(TimeUpDialog.get());
    done = true;
    if (sound) sound->pauseSounds(false);
}

BUSWAY_REGISTER(GameCompleteScript) {
    type.field("LevelCompDialog", &GameCompleteScript::LevelCompDialog)
        .field("LevelFailDialog", &GameCompleteScript::LevelFailDialog)
        .field("TimeUpDialog", &GameCompleteScript::TimeUpDialog)
        .field("TotalCash", &GameCompleteScript::TotalCash)
        .field("EarnedText", &GameCompleteScript::EarnedText)
        .field("panelCash", &GameCompleteScript::panelCash)
        .field("dollarIcons", &GameCompleteScript::dollarIcons)
        .field("starsRow", &GameCompleteScript::starsRow)
        .field("bestText", &GameCompleteScript::bestText)
        .field("sound", &GameCompleteScript::sound)
        .op("LevelComplete", &GameCompleteScript::LevelComplete)
        .op("LevelFail", &GameCompleteScript::LevelFail)
        .op("TimeUp", &GameCompleteScript::TimeUp);
}

} // namespace game
