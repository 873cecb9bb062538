#pragma once

#include "engine/core/event.h"

union SDL_Event;

namespace engine {

/// The app's life on a phone: the system sends it to the background (the home button, a
/// call, the screen locking) and may bring it back later, or end it there without asking.
/// Going to the background tells every listener (a game in play pauses) and then flushes
/// the stored settings; coming back tells them again. A desktop window losing the focus is
/// not the background: the game keeps running behind other windows.
class AppLifecycle {
public:
    /// Raised with true as the app goes to the background, false as it comes back. Each
    /// change is raised once, however many of SDL's will/did events announce it.
    static Event<bool>& background_changed();
    static bool in_background();

    /// Takes one SDL event; true when it was one of the life-cycle events.
    static bool handle_event(const SDL_Event& event);
    static void enter_background();
    static void enter_foreground();
    /// Forgets the state (tests; a new engine): in the foreground, no listeners kept.
    static void reset();
};

} // namespace engine
