#include "engine/platform/screen.h"

#include <SDL.h>

namespace engine {

namespace {
bool g_kept_awake = false;
}

void Screen::keep_awake() {
    g_kept_awake = true;
    // Only meaningful once a window exists; without one there is no screen to keep on.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

bool Screen::kept_awake() { return g_kept_awake; }

} // namespace engine
