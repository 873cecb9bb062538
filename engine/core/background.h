#pragma once

// Work handed to another thread where the platform has threads. The web build has none
// (a page needs cross-origin isolation for them), so there the work runs at once and its
// future is ready when it is returned: callers that poll it find it done.

#include <future>
#include <type_traits>
#include <utility>

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool k_has_threads = false;
#else
inline constexpr bool k_has_threads = true;
#endif

template <class Work>
std::future<std::invoke_result_t<Work>> run_in_background(Work&& work) {
    if constexpr (k_has_threads) {
        return std::async(std::launch::async, std::forward<Work>(work));
    } else {
        std::promise<std::invoke_result_t<Work>> done;
        done.set_value(work());
        return done.get_future();
    }
}

} // namespace engine
