#pragma once

#include "engine/core/component.h"
#include "game/mission/timer_script.h"

namespace game {

/// The fuel supply of one easy level, in minutes, set on the level's root by the level
/// itself; it takes the place of that level's entry in the countdown's `levelsMin`.
class LevelFuel : public engine::Component {
    BUSWAY_COMPONENT(LevelFuel)
public:
    float minutes = 5.0f;
};

/// Starts the gameplay scene's countdown and keeps the pump's refill going. When play
/// begins it fills the tank for the level (before the control choice lets the fuel burn);
/// each time the pump has restored the supply and the fuel panel stands open, it runs the
/// refill of the bar, which in turn closes the panel and gives the bus back. While it
/// rains, the rain effect stays over the bus.
class MissionWiring : public engine::Component {
    BUSWAY_COMPONENT(MissionWiring)
public:
    engine::Ref<TimeerScript> time;
    /// The easy levels' container; a level root's `LevelFuel` sets its supply.
    engine::Ref<engine::Node> easyLevels;
    /// The rain effect the bus's mission shows in rain zones.
    engine::Ref<engine::Node> rainEffect;

    void on_start() override;
    void on_frame() override;
    void on_late_frame() override;

private:
    /// The supply restorations already answered with a refill.
    int m_refills = 0;
    engine::Ref<engine::Node> m_bus;
};

} // namespace game
