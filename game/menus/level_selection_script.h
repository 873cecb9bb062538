#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The level screen: the ten levels of the chosen mode with their names, stars and lock
/// overlays, the pick marker, the lock dialog and the start button that opens the gameplay scene.
class LevelSelectionScript : public engine::Component {
    BUSWAY_COMPONENT(LevelSelectionScript)
public:
    /// Mode-1 level buttons, ten children in level order; child 1 of each is its lock overlay.
    engine::Ref<engine::Node> levels;
    /// The same for mode 2.
    engine::Ref<engine::Node> challengeModelevels;
    engine::Ref<SoundManager> sound;
    engine::Ref<engine::Node> lockDialog;
    engine::Ref<engine::Node> loading;
    /// Marks the picked level; it moves under the picked button.
    engine::Ref<engine::Node> selectedImage;

    void LevelSelect(int levelnum);
    void ChallengeModeLevelSelect(int levelnum);
    void LockClicked();
    void LockDialogeOkBtn(engine::Node* obj);
    /// The start button (bound by the name "Start"). A held level that is locked in the
    /// chosen mode is refused like a tap on a locked level.
    void StartLevel(engine::Node* obj);
    void BackClicked(engine::Node* obj);
    void ButtonReleased(engine::Node* obj);
    /// Only the entry point: no video is shown and nothing is unlocked yet.
    void WatchVideoToUnlock(int levelnum);
    void OpenOtherUrl(const std::string& url);
    void SetLock();
    /// Writes each level's name, won mark and stars on its button, from the level files and
    /// the stored records: in the children "Title", "Won" and "Stars" of its "Number".
    void ShowRecords();

    void on_wake() override;
    void on_start() override {
        SetLock();
        ShowRecords();
    }

private:
    /// Picks `levelnum` on `panel` when `unlocked_key` allows it, else opens the lock dialog.
    void select(engine::Node* panel, const char* unlocked_key, int levelnum);
    engine::Routine VideoShown(int levelnum);
};

} // namespace game
