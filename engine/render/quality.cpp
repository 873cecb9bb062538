/*
 * Holds one process-wide level that set_level clamps into range and the shadow queries derive
 * from, so a change shows at the next call.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
int g_level = Quality::default_level;
}

int Quality::level() { return g_level; }

void Quality::set_level(int level) {
    if (level < lowest || level > highest) {
        Log::warn("quality level " + std::to_string(level) + " is out of range " + std::to_string(lowest) + ".." +
                  std::to_string(highest) + "; using " + std::to_string(std::clamp(level, lowest, highest)));
    }
    g_level = std::clamp(level, lowest, highest);
}

bool Quality::shadows() { return g_level >= 4; }

int Quality::shadow_map_size() {
    if (!shadows()) return 0;
    // Level 4 gives 1024 texels and level 5 gives 2048.
    return g_level >= 5 ? 2048 : 1024;
}

} // namespace engine
