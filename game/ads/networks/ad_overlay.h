#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Text;
}

namespace game::ads::sandbox {

/// Draws what the sandbox networks show, with the game's own widgets, on a canvas above
/// every other: the full-screen ad on top (network, format and placement, a countdown for
/// rewarded videos, and a close button), the visible banners at their places and sizes,
/// and the review prompt. Its widgets are made when it wakes; it follows the sandbox's
/// screen state in each late-frame step.
class SandboxAdOverlay : public engine::Component {
    BUSWAY_COMPONENT(SandboxAdOverlay)
public:
    /// The close button's operation: closes the ad on top (refused while a rewarded
    /// video still counts down).
    void CloseAd();
    /// The review prompt's button.
    void CloseReview();

    void on_wake() override;
    void on_late_frame() override;

private:
    engine::Ref<engine::Node> m_cover;
    engine::Ref<engine::Node> m_close;
    engine::Ref<engine::ui::Text> m_title;
    engine::Ref<engine::ui::Text> m_detail;
    engine::Ref<engine::ui::Text> m_close_label;
    std::vector<engine::Ref<engine::Node>> m_banners;
    engine::Ref<engine::Node> m_review;
};

} // namespace game::ads::sandbox
