#pragma once

namespace engine {

/// The graphics quality level the settings screen picks, kept for the whole run (across
/// scenes). Levels go from 0 (fastest) to 5; shadows are drawn from level 4 up.
class Quality {
public:
    static constexpr int lowest = 0;
    static constexpr int highest = 5;
    /// The level a run starts with: no shadows.
    static constexpr int default_level = 3;

    static int level();
    /// Switches the level; a value out of range is logged and clamped.
    static void set_level(int level);
    /// True when the current level draws a shadow map.
    static bool shadows();
    /// The side of the shadow map at the current level, in texels (0 without shadows).
    static int shadow_map_size();
};

} // namespace engine
