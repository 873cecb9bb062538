// The desktop's review service: answers after the sandbox's review latency, fails when
// the settings say so, and puts up a small prompt until it is closed. Like the phone's
// own dialog it stands for, it answers on the real clock: the complete dialog, which
// asks for it, stops the game's.

#include <memory>

#include "engine/platform/main_thread_queue.h"
#include "game/ads/networks/review.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::review {

namespace {

// Shared by all sandbox managers, so the prompt outlives the manager that launched it.
bool g_prompt = false;

class SandboxManager : public ReviewManager {
public:
    void RequestReviewFlow(std::function<void(const std::string&, const ReviewInfo&)> done) override {
        sandbox::note("review request");
        const bool fails = sandbox::settings().review_fails;
        engine::MainThreadQueue::post_real(sandbox::settings().review_latency, [done = std::move(done), fails] {
            if (fails) done("review service unavailable", {});
            else done("", {"sandbox-review"});
        });
    }
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(const std::string&)> done) override {
        sandbox::note("review launch " + info.token);
        g_prompt = true;
        engine::MainThreadQueue::post_real(0, [done = std::move(done)] {
            if (done) done("");
        });
    }
};

Factory& factory() {
    static Factory f;
    return f;
}

// The constant exists for its initialiser, which registers the hook at start-up. After a reset
// create_manager falls back to the sandbox.
[[maybe_unused]] const bool reset_hook = sandbox::on_reset([] {
    factory() = nullptr;
    g_prompt = false;
});

} // namespace

std::shared_ptr<ReviewManager> create_manager() {
    // With a factory installed its result is passed on as it is; otherwise each call makes a new
    // SandboxManager.
    if (factory()) return factory()();
    return std::make_shared<SandboxManager>();
}

void set_factory(Factory f) { factory() = std::move(f); }

bool Prompt::is_showing() { return g_prompt; }
void Prompt::close() { g_prompt = false; }

} // namespace game::ads::review
