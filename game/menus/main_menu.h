#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The main menu: a three-frame animated background, the one-time starting cash, and the
/// play, settings, exit, more-apps, rate and privacy buttons.
class MainMenuScipt : public engine::Component {
    BUSWAY_COMPONENT(MainMenuScipt)
public:
    /// Seconds each background frame shows.
    static constexpr double frame_seconds = 0.5;

    engine::Ref<SoundManager> sound;
    engine::Ref<engine::Node> playBack1;
    engine::Ref<engine::Node> playBack2;
    engine::Ref<engine::Node> playBack3;
    engine::Ref<engine::Node> rewardDialoge;
    engine::Ref<engine::Node> exitDialogue;
    engine::Ref<engine::Node> SettingDialoge;

    void PlayClicked(engine::Node* obj);
    void MoreApps(engine::Node* obj);
    void feedBack(engine::Node* obj);
    void buttonUnPress(engine::Node* obj);
    void exitButton();
    void yesButton();
    void noButton();
    void SettngBtn();
    void SettingDialoge_Cancle();
    void OnClaimButtonClicked();
    void openPrivacy();
    void OpenOtherUrl(const std::string& url);
    void ShowBack1();
    void ShowBack2();
    void ShowBack3();
    /// Offered at every start of the menu until claimed.
    void showFirstTimeReward();

    void on_start() override;
    void on_frame() override;
};

} // namespace game
