// The web build's own checks, run under node (./web --test): the pieces that exist only
// in that build, where emscripten's libc++ 13 differs from the desktop's library.
//   - decimal_text writes numbers as to_chars does on the desktop;
//   - work handed to run_in_background is done when it returns (no threads here), so a
//     caller that polls its future finds it ready;
//   - routines (C++ coroutines through cmake/web_compat/coroutine) suspend and resume.

#include <chrono>
#include <coroutine>
#include <cstdio>
#include <string>

#include "engine/core/background.h"
#include "game/state/decimal_text.h"

namespace {

int g_failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

void decimal_text_matches_the_desktop() {
    // What the desktop's to_chars writes for each (the shortest form that reads back).
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},        {-0.0f, "-0"},         {299.0f, "299"},         {12.5f, "12.5"},
        {1200.0f, "1200"},  {1e6f, "1e+06"},       {0.1f, "0.1"},           {0.3f, "0.3"},
        {-3.25f, "-3.25"},  {123456.7f, "123456.7"}, {1e-5f, "1e-05"},      {0.00012f, "0.00012"},
        {16777216.0f, "16777216"}, {3.14159265f, "3.1415927"}, {3.4e38f, "3.4e+38"}, {1e-45f, "1e-45"},
    };
    for (const auto& c : cases) {
        const std::string got = game::decimal_text(c.value);
        check(got == c.text, "decimal_text: expected \"" + std::string(c.text) + "\", got \"" + got + "\"");
    }
}

void background_work_is_done_at_once() {
    int runs = 0;
    auto future = engine::run_in_background([&runs] { return ++runs * 7; });
    check(future.wait_for(std::chrono::seconds(0)) == std::future_status::ready, "run_in_background: not ready");
    check(future.get() == 7 && runs == 1, "run_in_background: the work ran wrongly");
}

struct Steps {
    struct promise_type {
        Steps get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Steps count_to_three(int& counter) {
    for (int i = 0; i < 3; ++i) {
        ++counter;
        co_await std::suspend_always{};
    }
}

void coroutines_suspend_and_resume() {
    int counter = 0;
    Steps steps = count_to_three(counter);
    check(counter == 0, "coroutine: ran before it was resumed");
    for (int expected = 1; expected <= 3; ++expected) {
        steps.handle.resume();
        check(counter == expected, "coroutine: step " + std::to_string(expected) + " counted " + std::to_string(counter));
    }
    steps.handle.resume();
    check(steps.handle.done(), "coroutine: not done after its last step");
    steps.handle.destroy();
}

} // namespace

int main() {
    decimal_text_matches_the_desktop();
    background_work_is_done_at_once();
    coroutines_suspend_and_resume();
    std::printf("web units: %s\n", g_failures ? "FAILED" : "passed");
    return g_failures ? 1 : 0;
}
