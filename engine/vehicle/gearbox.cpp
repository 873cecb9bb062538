/*
 * Derives engine speed and force from the gear ratios, and shifts by comparing wheel-driven engine
 * speed with two thresholds.
 */
#include "engine/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float ratio_of(const GearboxSettings& s, int gear) {
    if (gear < 0) return s.reverse_ratio;
    if (gear == 0 || s.ratios.empty()) return 0.0f;
    return s.ratios[static_cast<std::size_t>(std::min<int>(gear, static_cast<int>(s.ratios.size())) - 1)];
}
} // namespace

float Gearbox::engine_rpm(const GearboxSettings& s, int gear, float wheel_rpm, float throttle) {
    float driven = std::abs(wheel_rpm) * ratio_of(s, gear) * s.final_drive;
    // Half throttle at a standstill gives 700 + 0.5 * (1100 - 700) = 900 with the default
    // settings.
    float revving = s.idle_rpm + std::clamp(throttle, 0.0f, 1.0f) * (s.shift_down_rpm - s.idle_rpm);
    return std::clamp(std::max(driven, revving), s.idle_rpm, s.max_rpm);
}

float Gearbox::force_share(const GearboxSettings& s, int gear) {
    if (s.ratios.empty() || s.ratios.front() <= 0) return 0.0f;
    return ratio_of(s, gear) / s.ratios.front();
}

int Gearbox::update(const GearboxSettings& s, float wheel_rpm) {
    if (m_gear <= 0) return m_gear;
    int top = static_cast<int>(s.ratios.size());
    m_gear = std::clamp(m_gear, 1, std::max(top, 1));
    float rpm = std::abs(wheel_rpm) * ratio_of(s, m_gear) * s.final_drive;
    // The gap between thresholds prevents hunting: by default, 130 wheel rpm gives 2275 in first
    // and shifts up, then 1430 in second, which is above 1100 and holds.
    if (rpm > s.shift_up_rpm && m_gear < top) ++m_gear;
    else if (rpm < s.shift_down_rpm && m_gear > 1) --m_gear;
    return m_gear;
}

} // namespace engine
