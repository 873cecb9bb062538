#pragma once

namespace engine {

/// The device screen.
class Screen {
public:
    /// Keeps the screen from dimming or locking for the rest of the run.
    static void keep_awake();
    static bool kept_awake();
};

} // namespace engine
