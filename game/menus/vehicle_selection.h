#pragma once

#include <string>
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
    /// Each bus's name, in bus order, shown in `vehiclename`.
    std::vector<std::string> vehiclenames;
    engine::Ref<engine::Text> vehiclename;
    /// Asks before cash is spent: "Buy the Coach for $ 10000?" with yes and no. Without it
    /// a press of the buy button buys at once.
    engine::Ref<engine::Node> confirmBuyDialoge;
    engine::Ref<engine::Text> confirmBuyDialoge_text;
    /// The buy button's look while the cash is short of the price (it still opens the
    /// cash warning when pressed).
    glm::vec4 buyShortColor{0.36f, 0.4f, 0.48f, 1.0f};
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
    /// Yes and no of `confirmBuyDialoge`.
    void ConfirmBuy();
    void CancelBuy();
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
    /// Spends the price of the shown bus on it.
    void buy();
    /// Whether the cash covers the shown bus's price.
    bool affordable() const;
    /// Opens the cash warning when the cash is short of the shown bus's price.
    bool warn_if_short();
    /// Greys the buy button while the cash is short of the shown bus's price.
    void show_affordable();
    /// The buy button's own colour, kept from the scene.
    glm::vec4 m_buy_color{1.0f};
    bool m_buy_color_kept = false;
    engine::Routine SpeedBarfill(int vehicleno);
    engine::Routine EngineBarFill(int vehicleno);
    engine::Routine SteerBarFill(int vehicleno);
    engine::Routine PowerBarFill(int vehicleno);
    engine::Routine fill_bar(engine::Ref<engine::ui::Image> bar, float target);
};

} // namespace game
