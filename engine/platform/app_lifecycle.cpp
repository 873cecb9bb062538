#include "engine/platform/app_lifecycle.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"

namespace engine {

namespace {
bool g_background = false;
} // namespace

Event<bool>& AppLifecycle::background_changed() {
    static Event<bool> event;
    return event;
}

bool AppLifecycle::in_background() { return g_background; }

void AppLifecycle::enter_background() {
    if (g_background) return;
    g_background = true;
    Log::info("app: to the background");
    // The listeners first: pausing may store something of its own.
    background_changed().raise(true);
    if (StoredSettings::is_open()) StoredSettings::flush();
}

void AppLifecycle::enter_foreground() {
    if (!g_background) return;
    g_background = false;
    Log::info("app: back in the foreground");
    background_changed().raise(false);
}

bool AppLifecycle::handle_event(const SDL_Event& e) {
    switch (e.type) {
    // SDL sends "will" before the system acts and "did" after; either may come alone.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        enter_background();
        return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        enter_foreground();
        return true;
    case SDL_APP_TERMINATING:
        // The system ends the app: what is stored must be whole on disk now.
        if (StoredSettings::is_open()) StoredSettings::flush();
        return true;
    default:
        return false;
    }
}

void AppLifecycle::reset() {
    g_background = false;
    background_changed().clear();
}

} // namespace engine
