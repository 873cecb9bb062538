#pragma once

#include <filesystem>

#include "engine/core/subsystem_registry.h"

namespace test {

/// How a test that draws real frames runs: with a window (the offscreen driver in CI) of
/// `width` × `height`, screenshots and saves in `data_dir`.
inline engine::RunMode window_mode(int width, int height, const std::filesystem::path& data_dir) {
    engine::RunMode mode;
    mode.headless = false;
    mode.width = width;
    mode.height = height;
    mode.data_dir = data_dir;
    return mode;
}

} // namespace test
