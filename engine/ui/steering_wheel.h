#pragma once

#include <vector>

#include "engine/ui/widget.h"

namespace engine::ui {

/// An on-screen steering wheel that a thumb turns by dragging round its middle. The turn
/// follows the finger's angle about the centre (a drag across the top turns it as a real
/// wheel would), stops at `max_angle` either way, and comes back to straight at
/// `return_speed` once the finger lifts. Each change raises `on_value_changed` with the
/// turn as -1 (full left) .. 1 (full right). Only the first finger on it steers. `rim`,
/// when set, is the node drawn turning with it (the widget's own rectangle stays put, so
/// the finger's target does not spin away).
class SteeringWheel : public Selectable {
    BUSWAY_COMPONENT(SteeringWheel)
public:
    /// Degrees of turn either way for full lock.
    float max_angle = 180.0f;
    /// Degrees per second the wheel turns back once let go (real time: a paused game's
    /// wheel still settles).
    float return_speed = 540.0f;
    Ref<Node> rim;
    std::vector<OpCall> on_value_changed;

    /// The turn now, -1..1.
    float value() const { return max_angle > 0 ? m_angle / max_angle : 0.0f; }
    /// The turn in degrees, clockwise positive.
    float angle() const { return m_angle; }

    bool follows_drag() const override { return true; }
    void on_frame() override;
    void on_disable() override;

protected:
    void on_pointer_down(const PointerInfo& p) override;
    void on_pointer_drag(const PointerInfo& p) override;
    void on_pointer_up(const PointerInfo& p) override;

private:
    /// Sets the turn (kept within the lock), turns the rim and raises the event on a change.
    void turn_to(float degrees);
    /// The pointer's angle about the frame's middle in degrees, clockwise on screen; false
    /// when it is too near the middle to say.
    static bool angle_of(const PointerInfo& p, float& degrees);

    float m_angle = 0.0f;
    float m_grip = 0.0f; ///< the steering finger's last angle about the middle
    long long m_finger = 0;
    bool m_gripped = false;
};

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::SteeringWheel;
} // namespace engine
