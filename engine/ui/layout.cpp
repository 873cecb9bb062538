/*
 * Flattens the canvas trees into one list and answers pointer and node lookups by scanning it.
 * build() walks each canvas root, placing every child from its parent's frame and handing down the
 * nearest selectable. Parents go in before their children, so a backward scan meets what is drawn
 * on top first.
 */
#include "engine/ui/layout.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

bool LayoutEntry::catches_pointer() const {
    return (graphic && graphic->raycast_target) || selectable;
}

// What the layout needs of a node's components, found in one pass over them (a node's
// components are few, but the layout visits every node of every canvas twice a frame).
struct UiLayout::Parts {
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    RectTransform* rect = nullptr;
    bool canvas = false;
};

// The first RectTransform not pending destruction is taken with no enabled() test, while a
// disabled graphic or selectable is passed over for a later enabled one.
UiLayout::Parts UiLayout::parts_of(const Node& node) {
    Parts p;
    for (const auto& owned : node.components()) {
        Component* c = owned.get();
        if (c->is_destroy_pending()) continue;
        if (!p.rect) {
            if (auto* rt = dynamic_cast<RectTransform*>(c)) {
                p.rect = rt;
                continue;
            }
        }
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (!p.graphic && g->enabled()) p.graphic = g;
        } else if (auto* s = dynamic_cast<Selectable*>(c)) {
            if (!p.selectable && s->enabled()) p.selectable = s;
        } else if (dynamic_cast<Canvas*>(c)) {
            p.canvas = true;
        }
    }
    return p;
}

void UiLayout::build(glm::vec2 screen) {
    m_entries.clear();
    m_canvases = Canvas::in_draw_order();
    for (int i = 0; i < static_cast<int>(m_canvases.size()); ++i) {
        Node& root = m_canvases[i]->node();
        LayoutFrame frame = m_canvases[i]->frame(screen);
        // The canvas supplies its root's frame, so a RectTransform on the root itself is not used
        // here.
        walk(root, frame, nullptr, i);
    }
}

void UiLayout::walk(Node& node, const LayoutFrame& frame, Selectable* handler, int canvas) {
    Parts parts = parts_of(node);
    walk_parts(node, parts, frame, handler, canvas);
}

void UiLayout::walk_parts(Node& node, const Parts& parts, const LayoutFrame& frame, Selectable* handler,
                          int canvas) {
    LayoutEntry e;
    e.node = &node;
    e.frame = frame;
    e.graphic = parts.graphic;
    e.selectable = parts.selectable;
    // A label under a button thus gets the button as handler, and a nested selectable takes over
    // for its own subtree.
    e.handler = e.selectable ? e.selectable : handler;
    e.canvas = canvas;
    m_entries.push_back(e);
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        // active_self() is enough here, since skipping a node also skips everything beneath it.
        if (!child->active_self() || child->is_destroy_pending()) continue;
        Parts child_parts = parts_of(*child);
        // A canvas inside a canvas is laid out as a screen of its own.
        if (child_parts.canvas) continue;
        walk_parts(*child, child_parts, place_node(*child, child_parts.rect, frame), e.handler, canvas);
    }
}

// The entry returned may have a null handler: a bare raycast target still blocks whatever lies
// under it.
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
