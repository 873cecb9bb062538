/*
 * Judges frame times in windows of 30 and moves the scene's scale one step at a time. frame()
 * collects samples; a full window yields a median that steps the size down at once when too slow,
 * and back up only after four roomy windows in a row. scaled() turns the current scale into pixel
 * sizes.
 */
#include "engine/render/resolution_guard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string percent(float part) { return std::to_string(static_cast<int>(std::lround(part * 100.0f))) + "%"; }

} // namespace

bool ResolutionGuard::frame(double work_seconds) {
    if (!m_enabled) return false;
    // A stall (a scene load, the window dragged) says nothing about drawing: leave it out.
    if (!(work_seconds >= 0.0) || work_seconds > 0.25) return false;
    m_frames[static_cast<std::size_t>(m_count)] = work_seconds;
    if (++m_count < window) return false;
    m_count = 0;
    auto middle = m_frames.begin() + window / 2;
    // Only the middle element has to be in place, so a partial sort does; the changed order does
    // not matter because the next window overwrites the samples.
    std::nth_element(m_frames.begin(), middle, m_frames.end());
    const double median = *middle;

    if (median > budget * lower_above && m_step + 1 < steps.size()) {
        ++m_step;
        m_roomy_windows = 0;
        Log::info("render: frames take " + std::to_string(static_cast<int>(std::lround(median * 1000.0))) +
                  " ms; drawing the scene at " + percent(steps[m_step]) + " size");
        return true;
    }
    if (m_step == 0) return false;
    // Drawing costs about its pixel count: would the next size up still fit with room?
    const double grow = std::pow(static_cast<double>(steps[m_step - 1]) / steps[m_step], 2.0);
    // From 0.85 to 1.0, grow is about 1.38, so the median must be under about 9.6 ms (13.3 /
    // 1.38).
    if (median * grow < budget * raise_below) {
        if (++m_roomy_windows < windows_before_raise) return false;
        --m_step;
        m_roomy_windows = 0;
        Log::info("render: frames have room again; drawing the scene at " + percent(steps[m_step]) + " size");
        return true;
    }
    m_roomy_windows = 0;
    return false;
}

void ResolutionGuard::set_enabled(bool on) {
    m_enabled = on;
    m_step = 0;
    restart_window();
}

int ResolutionGuard::scaled(int size) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale())));
}

void ResolutionGuard::restart_window() {
    m_count = 0;
    m_roomy_windows = 0;
}

} // namespace engine
