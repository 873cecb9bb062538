#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;

/// One laid-out node of a canvas. Pointers are only valid until the next build.
struct LayoutEntry {
    Node* node = nullptr;
    LayoutFrame frame;
    Graphic* graphic = nullptr;       ///< this node's graphic, when it has a live one
    Selectable* selectable = nullptr; ///< this node's selectable, when it has a live one
    Selectable* handler = nullptr;    ///< the nearest live selectable on this node or above it
    int canvas = 0;                   ///< index into canvases()

    /// Whether this node stops a pointer (whether or not anything then handles it).
    bool catches_pointer() const;
};

/// Every active node of every live canvas with its frame, in drawing order: canvases by
/// sort order, each one's nodes depth first, so later siblings are drawn over earlier
/// ones. Inactive nodes and all beneath them are left out, so they neither draw nor
/// take the pointer. Rebuilt whenever it is needed: it is cheap and never stale.
class UiLayout {
public:
    void build(glm::vec2 screen);

    const std::vector<LayoutEntry>& entries() const { return m_entries; }
    const std::vector<Canvas*>& canvases() const { return m_canvases; }
    /// The topmost entry that catches a pointer at `screen`, or null.
    const LayoutEntry* hit(glm::vec2 screen) const;
    /// The entry of a node, or null when it is not on an active canvas.
    const LayoutEntry* find(const Node* node) const;

private:
    struct Parts;
    static Parts parts_of(const Node& node);
    void walk(Node& node, const LayoutFrame& parent, Selectable* handler, int canvas);
    void walk_parts(Node& node, const Parts& parts, const LayoutFrame& frame, Selectable* handler,
                    int canvas);

    std::vector<LayoutEntry> m_entries;
    std::vector<Canvas*> m_canvases;
};

} // namespace engine::ui
