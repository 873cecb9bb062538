#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The bus screen: one bus at a time on the turntable, its four property bars filling
/// from empty, buying with cash, cash for a rewarded video, and play with an owned bus.
class vehicleSelection : public engine::Component {
    BUSWAY_COMPONENT(vehicleSelection)
public:
    /// Cash a started rewarded video pays.
    static constexpr int video_cash = 500;
    /// A property bar's step per frame.
    static constexpr float bar_step = 0.02f;

    /// Parent of the bus models, one child per bus in bus order.
    engine::Ref<engine::Node> vehicle;
    /// The lock icon; its active state says whether the shown bus is locked.
    engine::Ref<engine::Node> vehiclelock;
    engine::Ref<engine::Node> Buybtn;
    engine::Ref<engine::Text> vehicleprice;
    engine::Ref<engine::Text> cashtext;
    /// Per bus, in bus order; each table has one entry per child of `vehicle`.
    std::vector<int> vehicleprices;
    engine::Ref<engine::ui::Image> SpeedBar;
    engine::Ref<engine::ui::Image> engineBar;
    engine::Ref<engine::ui::Image> SteerBar;
    engine::Ref<engine::ui::Image> Powerbar;
    std::vector<float> SpeedBarValue;
    std::vector<float> EngineBarValue;
    std::vector<float> SteerBarValue;
    std::vector<float> PowerBarValue;
    engine::Ref<engine::Node> lockedDialoge;
    engine::Ref<engine::Node> cashWaringDialoge;
    engine::Ref<engine::Node> ConratulationDialoge;
    engine::Ref<engine::Text> ConratulationDialoge_text;
    std::vector<engine::Ref<engine::Node>> rewardedVideoBtn;
    engine::Ref<SoundManager> sound;
    /// The bus shown now.
    int vehiclecount = 0;

    void NextVehicle(engine::Node* obj);
    void PrevVehicle(engine::Node* obj);
    void BuyBtn(engine::Node* obj);
    void Play(engine::Node* obj);
    void Back(engine::Node* obj);
    void Locked();
    void lockedOKBtn(engine::Node* obj);
    void CashWarningBack();
    void Congrats_Ok();
    /// Credits the cash as the video starts, whether or not it is watched to the end.
    void WatchVideo();
    void ButtonReleased(engine::Node* btn);

    void setcash();
    void SetLock();
    /// Restarts the four bars from empty toward bus `vehicleno`'s values.
    void SetProperties(int vehicleno);
    void resetBars();

    void on_start() override;

private:
    /// Shows bus `index` in place of the one shown now.
    void show(int index);
    engine::Routine SpeedBarfill(int vehicleno);
    engine::Routine EngineBarFill(int vehicleno);
    engine::Routine SteerBarFill(int vehicleno);
    engine::Routine PowerBarFill(int vehicleno);
    engine::Routine fill_bar(engine::Ref<engine::ui::Image> bar, float target);
};

} // namespace game
