#pragma once

// Routines: member functions of a component that run over several frames.
//
//     Routine Blink() {
//         lamp->set_active(true);
//         co_await wait_seconds(0.5f);   // game seconds
//         lamp->set_active(false);
//         co_await next_frame();
//     }
//     ...
//     start_routine(Blink());            // runs at once up to its first wait

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Component;

/// The handle a routine function returns. It owns the coroutine frame until it is handed
/// to `Component::start_routine`, which gives it to the scheduler.
class Routine {
public:
    struct promise_type {
        std::uint64_t id = 0; ///< set by the scheduler when started

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle release() { return std::exchange(m_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Waits until `seconds` of game time have passed; 0 or less waits one frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds}; }
inline NextFrame next_frame() { return NextFrame{}; }

} // namespace engine
