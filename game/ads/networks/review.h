#pragma once

// The store's in-app review service. A request for a review flow answers asynchronously,
// on the main thread on a later frame; launching it may show the store's small prompt.

#include <functional>
#include <memory>
#include <string>

namespace game::ads::review {

/// What a successful request hands back, to be passed to the launch.
struct ReviewInfo {
    std::string token;
};

/// One conversation with the review service.
class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    /// `done(error, info)`: an empty error means `info` is valid.
    virtual void RequestReviewFlow(std::function<void(const std::string& error, const ReviewInfo& info)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(const std::string& error)> done) = 0;
};

/// Makes review managers: the sandbox unless a phone binding was installed.
using Factory = std::function<std::shared_ptr<ReviewManager>()>;
std::shared_ptr<ReviewManager> create_manager();
void set_factory(Factory factory);

/// The sandbox's prompt while it is up (tests and the overlay read it).
struct Prompt {
    static bool is_showing();
    static void close();
};

} // namespace game::ads::review
