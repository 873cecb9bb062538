#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace game {

/// A traffic car's eyes: three forward sensors (centre, left, right). When the first of
/// them that sees anything sees the bus, the car stands; as soon as that is no longer so
/// it drives on at its cruising speed. It also queues behind a traffic car going its way.
class DetectPlayerAhead : public engine::Component {
    BUSWAY_COMPONENT(DetectPlayerAhead)
public:
    /// How far each sensor looks.
    static constexpr float k_sensor_range = 10.0f;

    /// The last sensor hit.
    engine::RaycastHit hit;
    /// Sensor points; each looks along its own forward axis.
    engine::Ref<engine::Node> left;
    engine::Ref<engine::Node> right;
    engine::Ref<engine::Node> center;
    /// The cruising speed, read from the car's navigation agent when it starts.
    float prevspeed = 0;
    /// The car is standing for the bus.
    bool playerdetected = false;

    void on_start() override;
    void on_frame() override;

private:
    void release();
    /// The cruising speed, or 0 while the car waits at a red light.
    void drive_on();

    bool m_queued = false; ///< standing behind another traffic car
};

/// Gives a traffic car that the bus held up by standing in its volume its speed back: `stored`,
/// what it had when the bus came in, or its cruising speed when it was standing already then
/// (for the bus ahead, a red light, a car in front), since giving it 0 would keep it there for
/// good. Its own sensors and the lights stop it again at once if there is still a reason to.
void resume_traffic_car(engine::Node& car, float stored);

} // namespace game
