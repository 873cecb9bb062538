#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The player's cash on a menu screen. When the stored cash changes the number runs to the
/// new value instead of jumping, and when cash is earned a handful of coins fly from the
/// middle of the screen into the counter, so a reward is seen arriving. It writes its text
/// after the screen's own code each frame, so whatever else sets the number, the counter
/// shows the running value.
class CashCounter : public engine::Component {
    BUSWAY_COMPONENT(CashCounter)
public:
    /// The number (plain decimal digits).
    engine::Ref<engine::Text> text;
    /// While this is active (a gift dialog still to be claimed) the number waits.
    engine::Ref<engine::Node> holdWhile;
    /// Where the coins land: the cash pill (its middle).
    engine::Ref<engine::Node> target;
    /// The coin widgets, children of one full-screen node; hidden until they fly.
    std::vector<engine::Ref<engine::Node>> coins;
    /// Real seconds the number takes to run to a new value.
    float countSeconds = 1.0f;
    /// Real seconds one coin takes to fly; each coin leaves a little after the one before.
    float coinSeconds = 0.75f;
    float coinGap = 0.07f;
    /// The chime each landing coin plays (the sound manager's checkpoint clip).
    engine::Ref<SoundManager> sound;

    /// The number shown now.
    int shown() const { return m_shown; }
    /// Whether coins are in the air.
    bool flying() const { return m_flight >= 0.0f; }

    void on_start() override;
    void on_late_frame() override;

private:
    void launch_coins();
    void move_coins(float dt);
    void write() const;

    int m_shown = 0;
    int m_from = 0;
    int m_to = 0;
    float m_count = -1.0f;  ///< seconds into the count, or < 0 when the number stands still
    float m_flight = -1.0f; ///< seconds since the coins left, or < 0 when none fly
    int m_landed = 0;
};

} // namespace game
