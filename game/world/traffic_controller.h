#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace game {

/// Keeps a parked or idle vehicle asleep while the bus is away: its rigid body kinematic
/// (no physics cost) and its sounds off. The bus inside the vehicle's trigger volume wakes
/// it; leaving puts it back to sleep. The first sleep comes 2 s after it starts.
class TrafficControler : public engine::Component {
    BUSWAY_COMPONENT(TrafficControler)
public:
    /// Seconds from start to the first sleep.
    static constexpr double k_first_sleep = 2.0;

    /// Its own node.
    engine::Ref<engine::Node> instance;
    /// Every audio source on that node, collected at the first sleep.
    std::vector<engine::Ref<engine::AudioSource>> audioSource;

    /// Makes it kinematic and silent.
    void Sleep();
    /// Gives it back to physics with its sounds on.
    void WakeUp();

    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    engine::Routine FirstSleep();
    void set_awake(bool awake);
};

} // namespace game
