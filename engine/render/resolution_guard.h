#pragma once

#include <array>
#include <cstddef>

namespace engine {

/// Keeps the frame rate up on slow devices: when the frames' work falls behind the budget
/// (60 per second) for a while, the 3D scene is drawn into a smaller target in steps and
/// scaled up to the screen; when frames have room again at the next larger size, it steps
/// back up. The interface is always drawn at full size. The renderer feeds it the work of
/// each frame (time spent, not counting the wait for the display); tests feed it their own.
class ResolutionGuard {
public:
    /// The sizes the scene may be drawn at, as parts of the screen's width and height.
    static constexpr std::array<float, 5> steps = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    /// Seconds one frame may take.
    static constexpr double budget = 1.0 / 60.0;
    /// Frames averaged before the guard judges (about half a second at 60 fps).
    static constexpr int window = 30;
    /// Windows in a row with room to spare before stepping back up, so it does not flicker.
    static constexpr int windows_before_raise = 4;
    /// Behind: the window's median frame is above the budget by this much. The median, so a
    /// lone hitch (a save, a sound starting) does not cost the player sharpness.
    static constexpr double lower_above = 1.05;
    /// Room: the median, grown by the larger size's extra pixels, stays under this part of the budget.
    static constexpr double raise_below = 0.8;

    /// Takes one frame's work in seconds; true when the scale changed with it.
    bool frame(double work_seconds);

    /// The part of the screen's width and height the scene is drawn at now (1 when off).
    float scale() const { return m_enabled ? steps[m_step] : 1.0f; }
    /// The index into `steps` (0 = full size).
    std::size_t step() const { return m_enabled ? m_step : 0; }

    /// Off draws at full size always and forgets what it measured.
    void set_enabled(bool on);
    bool enabled() const { return m_enabled; }

    /// The scene's size in pixels for a screen of `size` pixels at the current scale (at least 1).
    int scaled(int size) const;

private:
    void restart_window();

    bool m_enabled = true;
    std::size_t m_step = 0;
    std::array<double, window> m_frames{};
    int m_count = 0;
    int m_roomy_windows = 0;
};

} // namespace engine
