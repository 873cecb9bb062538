#pragma once

// The bus's gearbox and engine speed, apart from Bullet so its shifting can be reasoned
// about on its own: forward gears change by engine speed, the driver only picks a direction.

#include <vector>

namespace engine {

struct GearboxSettings {
    /// Forward gear ratios, first (largest) to top; the first gear gives the full engine force.
    std::vector<float> ratios{3.5f, 2.2f, 1.5f, 1.0f};
    float reverse_ratio = 3.5f;
    /// Axle ratio: engine turns per wheel turn in a 1:1 gear.
    float final_drive = 5.0f;
    float idle_rpm = 700.0f;
    float max_rpm = 2600.0f;
    float shift_up_rpm = 2200.0f;
    float shift_down_rpm = 1100.0f;
};

/// Gear -1 is reverse, 0 neutral, 1.. the forward gears.
class Gearbox {
public:
    /// Engine turns per minute for a wheel turning at `wheel_rpm` in `gear` with `throttle`
    /// (0..1): standing still the throttle revs the engine above idle.
    static float engine_rpm(const GearboxSettings& s, int gear, float wheel_rpm, float throttle);
    /// The share of the full engine force a gear gives (first gear 1).
    static float force_share(const GearboxSettings& s, int gear);

    /// Picks the forward gear for this wheel speed, one shift at a time; reverse and
    /// neutral are left as they are. Returns the gear now engaged.
    int update(const GearboxSettings& s, float wheel_rpm);
    int gear() const { return m_gear; }
    void engage(int gear) { m_gear = gear; }

private:
    int m_gear = 1;
};

} // namespace engine
