// What the drawing benchmarks share: the bare frame every drawn frame is compared with, and
// percentiles of the frame times a run collected.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/window.h"

namespace bench {

/// One frame that only clears the window and swaps it: the floor of any drawn frame.
inline void clear_and_swap(engine::RenderSubsystem& render) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, render.width(), render.height());
    glClearColor(0.5f, 0.6f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    render.window()->swap();
}

/// The value below which a share `p` (0 to 1) of the times lies; 0 without times.
inline double percentile(std::vector<double> times, double p) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1))];
}

} // namespace bench
