/*
 * Builds a fixed set of widgets once, then copies the state of AdScreen and review::Prompt onto
 * them in each late-frame step. The buttons work the other way: a click runs CloseAd() or
 * CloseReview(), which hand the request to that state, and the widgets follow at a later late
 * frame. The overlay keeps no record of its own of which ad or banner is showing. Children are
 * created from back to front: banners, full-screen cover, review prompt.
 */
#include "game/ads/networks/ad_overlay.h"

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/networks/review.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::sandbox {

// button_on() looks operations up by these names, so a name changed here must change in on_wake()
// too.
BUSWAY_REGISTER(SandboxAdOverlay) {
    type.op("CloseAd", &SandboxAdOverlay::CloseAd).op("CloseReview", &SandboxAdOverlay::CloseReview);
}

namespace {

// The number of banner widgets made, and so the most banners that are drawn at once.
constexpr std::size_t banner_slots = 3;

const char* network_title(Network n) {
    switch (n) {
    case Network::Admob: return "AdMob";
    case Network::Audience: return "Audience Network";
    case Network::AppLovin: return "AppLovin";
    case Network::Chartboost: return "Chartboost";
    case Network::Vendra: return "Vendra";
    }
    // Reached only by a value outside the cases above; a new network needs its own case to get a
    // title.
    return "?";
}

// A child placed at `anchor` (fractions of the parent) by its pivot at the same point.
engine::Node* placed(engine::Node* parent, const char* name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    engine::Node* n = parent->create_child(name);
    auto* rt = n->add_component<engine::RectTransform>();
    rt->set_anchors(anchor, anchor);
    // With the pivot equal to the anchor, the offset runs between matching points of parent and
    // child: anchor {1, 0} with offset {-24, 24} puts the close button's top right corner 24 left
    // of and 24 below the cover's.
    rt->pivot = anchor;
    rt->anchored_position = offset;
    rt->size = size;
    return n;
}

engine::Node* stretched(engine::Node* parent, const char* name) {
    engine::Node* n = parent->create_child(name);
    auto* rt = n->add_component<engine::RectTransform>();
    rt->set_anchors({0, 0}, {1, 1});
    // The anchors already span the parent, so a size of zero adds nothing and the child covers it
    // exactly.
    rt->size = {0, 0};
    return n;
}

engine::Text* text_on(engine::Node* n, float size, engine::TextAlign align, glm::vec4 colour = glm::vec4(1.0f)) {
    auto* t = n->add_component<engine::Text>();
    t->font_size = size;
    t->alignment = align;
    t->color = colour;
    return t;
}

engine::Button* button_on(engine::Component& owner, engine::Node* n, const char* op) {
    auto* b = n->add_component<engine::Button>();
    engine::OpCall call;
    call.target = &owner;
    call.op = owner.type().op(op);
    b->on_click.push_back(call);
    return b;
}

// "top-left", "bottom", "centre", "custom" ... as a point of the screen.
glm::vec2 anchor_of(const std::string& position) {
    // Starts at the centre, and each word found moves one axis: "top-left" gives {0, 0}, "bottom"
    // gives {0.5, 1}, and "centre" matches nothing and stays at {0.5, 0.5}.
    glm::vec2 a{0.5f, 0.5f};
    if (position.find("top") != std::string::npos) a.y = 0;
    if (position.find("bottom") != std::string::npos) a.y = 1;
    if (position.find("left") != std::string::npos) a.x = 0;
    if (position.find("right") != std::string::npos) a.x = 1;
    // A custom position comes without coordinates, so it is drawn at the top centre.
    if (position == "custom") a = {0.5f, 0.0f};
    return a;
}

} // namespace

void SandboxAdOverlay::on_wake() {
    // Only a canvas added here gets the order 1000; one already on the node keeps its own.
    if (!get_component<engine::Canvas>()) node().add_component<engine::Canvas>()->sort_order = 1000;

    // Banners sit under the full-screen ads.
    for (std::size_t i = 0; i < banner_slots; ++i) {
        // Place and size are starting values; on_late_frame() sets both from the banner it puts in
        // the slot.
        engine::Node* b = placed(&node(), ("Banner" + std::to_string(i)).c_str(), {0.5f, 0}, {0, 0}, {320, 50});
        b->add_component<engine::ui::Image>()->color = {0.95f, 0.85f, 0.25f, 1.0f};
        text_on(stretched(b, "Label"), 16, engine::TextAlign::MiddleCenter, {0.1f, 0.1f, 0.1f, 1.0f});
        b->set_active(false);
        m_banners.push_back(b);
    }

    engine::Node* cover = stretched(&node(), "FullScreenAd");
    cover->add_component<engine::ui::Image>()->color = {0.06f, 0.07f, 0.12f, 1.0f};
    m_title = text_on(placed(cover, "Title", {0.5f, 0.4f}, {0, 0}, {1000, 80}), 48, engine::TextAlign::MiddleCenter);
    m_detail = text_on(placed(cover, "Detail", {0.5f, 0.55f}, {0, 0}, {1000, 60}), 28, engine::TextAlign::MiddleCenter,
                       {0.8f, 0.85f, 0.9f, 1.0f});
    engine::Node* close = placed(cover, "Close", {1, 0}, {-24, 24}, {200, 64});
    close->add_component<engine::ui::Image>()->color = {0.85f, 0.2f, 0.2f, 1.0f};
    button_on(*this, close, "CloseAd");
    m_close_label = text_on(stretched(close, "Label"), 26, engine::TextAlign::MiddleCenter);
    cover->set_active(false);
    m_cover = cover;
    m_close = close;

    // The store's review prompt comes up as a bar across the top of the screen, over the gap
    // between the cash and the right-hand buttons: the result dialog under it (what the level
    // paid, the new total, its buttons) stays readable while it asks.
    engine::Node* review = placed(&node(), "ReviewPrompt", {0.5f, 0}, {0, 6}, {560, 90});
    review->add_component<engine::ui::Image>()->color = {1, 1, 1, 1};
    text_on(placed(review, "Message", {0, 0.5f}, {16, 0}, {364, 80}), 22, engine::TextAlign::MiddleLeft,
            {0.1f, 0.1f, 0.1f, 1})
        ->set_text(engine::ui::icon_text(engine::ui::Icon::Star) + " Enjoying the game? Rate it in the store.");
    // Across the 560 wide bar the message takes 16 to 380 and this button 394 to 544, which leaves
    // a gap of 14; widening either one uses that up.
    engine::Node* ok = placed(review, "Close", {1, 0.5f}, {-16, 0}, {150, 56});
    ok->add_component<engine::ui::Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    button_on(*this, ok, "CloseReview");
    text_on(stretched(ok, "Label"), 24, engine::TextAlign::MiddleCenter)->set_text("Not now");
    review->set_active(false);
    m_review = review;
}

void SandboxAdOverlay::on_late_frame() {
    const ShownAd* ad = AdScreen::top();
    if (engine::Node* cover = m_cover.get()) {
        cover->set_active(ad != nullptr);
        if (ad && m_title && m_detail && m_close_label) {
            m_title->set_text(std::string(network_title(ad->network)) + " " + to_string(ad->format));
            m_detail->set_text("Sandbox ad · placement " + (ad->placement.empty() ? "(none)" : ad->placement));
            // The seconds are rounded up, so 4.2 left reads "Reward in 5" and 0.3 left reads
            // "Reward in 1"; at 0 the label turns into Close, and the countdown never shows a
            // zero.
            const bool waiting = ad->remaining > 0;
            if (auto* back = m_close->get_component<engine::ui::Image>())
                back->color = waiting ? glm::vec4(0.35f, 0.35f, 0.4f, 1.0f) : glm::vec4(0.85f, 0.2f, 0.2f, 1.0f);
            m_close_label->set_text(waiting ? "Reward in " + std::to_string(static_cast<int>(std::ceil(ad->remaining)))
                                            : engine::ui::icon_text(engine::ui::Icon::Close) + " Close");
        }
    }
    const std::vector<ShownBanner>& shown = AdScreen::banners();
    // Slots are filled by index and belong to no particular banner: with two banners shown, slots
    // 0 and 1 are active and slot 2 is hidden.
    for (std::size_t i = 0; i < m_banners.size(); ++i) {
        engine::Node* slot = m_banners[i].get();
        if (!slot) continue;
        slot->set_active(i < shown.size());
        if (i >= shown.size()) continue;
        const ShownBanner& b = shown[i];
        auto* rt = slot->get_component<engine::RectTransform>();
        // The slot may have held another banner a frame ago, so anchors, pivot and size are all
        // set again. The pivot follows the anchor to keep the banner on the screen: at "bottom"
        // its lower edge rests on the screen's lower edge.
        const glm::vec2 a = anchor_of(b.position);
        rt->set_anchors(a, a);
        rt->pivot = a;
        rt->size = {static_cast<float>(b.width), static_cast<float>(b.height)};
        if (auto* label = slot->get_component_in_children<engine::Text>())
            label->set_text(std::string(network_title(b.network)) + " banner " + std::to_string(b.width) + "x" +
                            std::to_string(b.height));
    }
    // The prompt follows its own state, so it can be up with or without an ad.
    if (engine::Node* review = m_review.get()) review->set_active(review::Prompt::is_showing());
}

void SandboxAdOverlay::CloseAd() { AdScreen::close(); }
void SandboxAdOverlay::CloseReview() { review::Prompt::close(); }

} // namespace game::ads::sandbox
