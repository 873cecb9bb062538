// Included before every C++ file of the web build (cmake/web.cmake): what emscripten's
// libc++ 13 lacks of the C++20 library the game uses, kept out of the game's own files.
#pragma once

#include <version>

#if !defined(__cpp_lib_jthread)
#include <thread>
#include <utility>

namespace std {
// A thread that joins when it is destroyed or replaced: the part of std::jthread the game
// uses (no stop tokens).
class jthread {
public:
    jthread() noexcept = default;
    template <class Work, class... Args>
    explicit jthread(Work&& work, Args&&... args) : m_thread(std::forward<Work>(work), std::forward<Args>(args)...) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        if (joinable()) join();
        m_thread = std::move(other.m_thread);
        return *this;
    }
    ~jthread() {
        if (joinable()) join();
    }
    bool joinable() const noexcept { return m_thread.joinable(); }
    void join() { m_thread.join(); }
    void detach() { m_thread.detach(); }

private:
    std::thread m_thread;
};
} // namespace std
#endif
