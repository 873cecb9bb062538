#include "engine/ui/layout.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

bool LayoutEntry::catches_pointer() const { return (graphic && graphic->raycast_target) || selectable; }

namespace {

template <class T> T* live_component(const Node& node) {
    T* c = node.get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

} // namespace

void UiLayout::build(glm::vec2 screen) {
    m_entries.clear();
    m_canvases = Canvas::in_draw_order();
    for (int i = 0; i < static_cast<int>(m_canvases.size()); ++i) {
        Node& root = m_canvases[i]->node();
        LayoutFrame frame = m_canvases[i]->frame(screen);
        walk(root, frame, nullptr, i);
    }
}

void UiLayout::walk(Node& node, const LayoutFrame& frame, Selectable* handler, int canvas) {
    LayoutEntry e;
    e.node = &node;
    e.frame = frame;
    e.graphic = live_component<Graphic>(node);
    e.selectable = live_component<Selectable>(node);
    e.handler = e.selectable ? e.selectable : handler;
    e.canvas = canvas;
    m_entries.push_back(e);
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        // A canvas inside a canvas is laid out as a screen of its own.
        if (!child->active_self() || child->is_destroy_pending() || child->get_component<Canvas>()) continue;
        walk(*child, place_node(*child, frame), e.handler, canvas);
    }
}

const LayoutEntry* UiLayout::hit(glm::vec2 screen) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->catches_pointer() && it->frame.contains(screen)) return &*it;
    }
    return nullptr;
}

const LayoutEntry* UiLayout::find(const Node* node) const {
    for (const LayoutEntry& e : m_entries) {
        if (e.node == node) return &e;
    }
    return nullptr;
}

} // namespace engine::ui
