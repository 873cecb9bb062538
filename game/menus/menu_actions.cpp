/*
 * Shared helpers for the menu screens. Those for nodes, sounds and ads do nothing when their
 * target is unset or absent, so the screens can call them without testing first.
 */
#include "game/menus/menu_actions.h"

#include "engine/platform/url_opener.h"
#include "engine/ui/widget.h"
#include "game/ads/ads_manager.h"

namespace game::menu {

void click(const engine::Ref<SoundManager>& sound) {
    if (SoundManager* s = sound.get()) s->ButtonClickSound();
}

void scale(engine::Node* button, float s) {
    if (button) button->set_local_scale(glm::vec3(s));
}

void press(engine::Node* button, float s) {
    auto* widget = button ? button->get_component<engine::ui::Selectable>() : nullptr;
    // A selectable button shrinks only while it is held, so a handler that runs after the release
    // does not leave it small. A node without that component is scaled every time.
    if (widget && !widget->held()) return;
    scale(button, s);
}

void native_ad(bool show) {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowNativeAd_Admob(show);
}

void set_active(const engine::Ref<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->set_active(active);
}

bool is_active(const engine::Ref<engine::Node>& node) {
    const engine::Node* n = node.get();
    // An unset reference counts as inactive.
    return n && n->active_self();
}

void open_url(const engine::Ref<SoundManager>& sound, const std::string& url) {
    click(sound);
    engine::UrlOpener::current().open(url);
}

} // namespace game::menu
