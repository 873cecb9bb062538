#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/game_complete_script.h"

namespace game {

/// The level's countdown, shown as the bus's fuel: a bar, a percentage and a seconds
/// count. One second of fuel burns per second of game time once play has begun, so it
/// stands while time is frozen and burns double while passengers board. Running dry fails
/// the level. At the pump the supply is restored and the bar refilled on screen.
class TimeerScript : public engine::Component {
    BUSWAY_COMPONENT(TimeerScript)
public:
    /// Fuel of each easy level in minutes; entry i - 1 is level i.
    std::vector<float> levelsMin;
    /// Minutes of the current full supply.
    float min = 0;
    /// Fuel left, in seconds.
    float sec = 0;
    /// The fuel bar; its parent is the fuel panel with the "open"/"close" animator.
    engine::Ref<engine::Slider> timebar;
    engine::Ref<engine::Text> percentgText;
    /// The last percentage shown.
    int fuelPercentage = 0;
    engine::Ref<engine::Text> seconds;
    /// The fail dialog's reason line.
    engine::Ref<engine::Text> levelFailReasonText;
    engine::Ref<GameCompleteScript> gamecond;

    /// Fills the tank for the level and starts the countdown (the scene calls it as play begins).
    void settime();
    /// Starts one more countdown with the fuel left as it is (two running burn twice as fast).
    void StartTimeAgain();
    /// Stops the countdown and restores the full supply; the bar is left for the refill.
    void ResetTime();
    /// Raises the bar one unit a frame to full, then closes the panel and schedules the release.
    engine::Routine FuelBarFill();
    /// Gives the bus back to physics and starts counting again.
    void StartFuelAgain();

    /// The full supply of the mode being played, in minutes.
    float full_supply_minutes() const;
    /// How many times the supply has been restored at the pump (ResetTime) this level.
    int resets() const { return m_resets; }

private:
    engine::Routine TimeRun();
    /// Stores and returns the percentage the bar's value stands for.
    int update_percentage();

    int m_resets = 0;
};

} // namespace game
