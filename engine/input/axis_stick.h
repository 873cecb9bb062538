#pragma once

// A virtual stick: what turns on/off controls (keys, on-screen buttons) into an axis that
// moves like a stick. Held, it travels toward the pressed side at `rise` per second; let
// go, it falls back toward the centre at `fall` per second; pressed the other way while
// it still leans, it snaps through the centre first (when `snap` is on).

#include <algorithm>
#include <cmath>

namespace engine {

struct AxisRates {
    /// Units per second toward a held target.
    float rise = 3.0f;
    /// Units per second back toward 0 when nothing is held.
    float fall = 3.0f;
    /// Reversing jumps to 0 first instead of travelling back through the centre.
    bool snap = true;
};

class AxisStick {
public:
    /// Moves toward `target` (-1..1) over `dt` seconds; `rise_scale` multiplies the rise rate
    /// (the steering of a fast vehicle rises slower). Returns the new value.
    float step(float target, float dt, const AxisRates& rates, float rise_scale = 1.0f) {
        if (!std::isfinite(target)) target = 0;
        target = std::clamp(target, -1.0f, 1.0f);
        dt = std::max(dt, 0.0f);
        if (rates.snap && target != 0 && m_value != 0 && (target > 0) != (m_value > 0)) m_value = 0;
        // Toward the centre (let go, or eased off) falls; away from it rises.
        bool rising = std::abs(target) > std::abs(m_value) || (target != 0 && (target > 0) != (m_value > 0));
        float rate = rising ? rates.rise * std::max(rise_scale, 0.0f) : rates.fall;
        float gap = target - m_value;
        float reach = rate * dt;
        m_value = std::abs(gap) <= reach ? target : m_value + std::copysign(reach, gap);
        return m_value;
    }
    float value() const { return m_value; }
    void reset() { m_value = 0; }

private:
    float m_value = 0;
};

} // namespace engine
