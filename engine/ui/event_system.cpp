/*
 * Keeps one record per pointer that is down and uses the layout to find what lies under it.
 * pointer_down stores the widget it hit; pointer_move and pointer_up then address that stored
 * widget, whatever is below the pointer by now, and pointer_up drops the record. m_stale is set
 * before a widget is called, so the next lookup in a batch rebuilds the layout.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/widget.h"

namespace engine::ui {

const UiLayout& EventSystem::layout() {
    m_layout.build(m_screen());
    m_stale = false;
    return m_layout;
}

const UiLayout& EventSystem::current() {
    if (!m_in_batch || m_stale) layout();
    return m_layout;
}

PointerHit EventSystem::hit_at(glm::vec2 position) const {
    PointerHit out;
    const LayoutEntry* e = m_layout.hit(position);
    if (!e) return out;
    out.node = e->node;
    // A widget that is not interactable still leaves its node in the result, and nothing beneath
    // it is tried.
    if (e->handler && e->handler->interactable) out.widget = e->handler;
    return out;
}

EventSystem::Pointer* EventSystem::find(long long id) {
    for (Pointer& p : m_pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool EventSystem::is_down(long long id) const {
    return std::any_of(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
}

glm::vec2 EventSystem::position_of(long long id) const {
    for (const Pointer& p : m_pointers) {
        if (p.id == id) return p.position;
    }
    return glm::vec2(0.0f);
}

PointerHit EventSystem::probe(glm::vec2 position) {
    current();
    return hit_at(position);
}

PointerHit EventSystem::pointer_down(long long id, glm::vec2 position) {
    // A down for a pointer already down means its up was lost (a window losing focus):
    // finish the old press first so the pair stays whole.
    if (find(id)) pointer_up(id, position);
    PointerHit hit = probe(position);
    m_pointers.push_back({id, hit.widget, position});
    if (Selectable* w = hit.widget.get()) {
        const LayoutEntry* e = m_layout.find(&w->node());
        m_stale = true;
        w->begin_press({id, position, e ? &e->frame : nullptr});
    }
    return hit;
}

void EventSystem::pointer_move(long long id, glm::vec2 position) {
    Pointer* p = find(id);
    if (!p) return;
    p->position = position;
    Selectable* w = p->widget.get();
    // A widget that no longer holds this pointer, or does not follow drags, costs no layout
    // rebuild.
    if (!w || !w->holds(id) || !w->follows_drag()) return;
    const LayoutEntry* e = current().find(&w->node());
    m_stale = true;
    if (e) w->drag({id, position, &e->frame});
}

PointerHit EventSystem::pointer_up(long long id, glm::vec2 position) {
    Pointer* p = find(id);
    if (!p) return {};
    // Copied first because the erase invalidates p. With the record gone, is_down is already false
    // when end_press runs.
    Ref<Selectable> pressed = p->widget;
    m_pointers.erase(m_pointers.begin() + (p - m_pointers.data()));
    PointerHit hit = probe(position);
    if (Selectable* w = pressed.get(); w && w->holds(id)) {
        const LayoutEntry* e = m_layout.find(&w->node());
        m_stale = true;
        // The flag is false when the release lands elsewhere or the widget is no longer
        // interactable.
        w->end_press({id, position, e ? &e->frame : nullptr}, hit.widget == w);
    }
    return hit;
}

} // namespace engine::ui
