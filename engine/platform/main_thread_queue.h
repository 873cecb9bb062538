#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Work that outside services (ad networks, the review service) hand back to the game.
/// Everything posted runs on the main thread, at the start of a later frame, never
/// inside the call that posted it: a delay of 0 means the next frame, a delay of s
/// the first frame at which s game seconds have passed.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    static void post(double game_seconds, Task task);
    /// The same on the real clock: for services that stand for the phone's own dialogs,
    /// which answer while the game's clock stands still under a result or pause dialog.
    static void post_real(double real_seconds, Task task);
    /// Runs the tasks that are due, in the order they fell due (then in posting order).
    /// Tasks posted while it runs wait for a later frame. post() may be called from any
    /// thread; the tasks still run here, on the main thread.
    static void pump();
    /// Forgets every task (a new run, or a test).
    static void clear();
    static std::size_t pending();
};

} // namespace engine
