#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class Selectable;

/// What a pointer went down or up on.
struct PointerHit {
    Ref<Node> node;         ///< the topmost node that caught the pointer, if any
    Ref<Selectable> widget; ///< the widget that took it, if any
};

/// Routes pointers to widgets: the mouse and any number of fingers at once, each tracked
/// by its id. A pointer that goes down on a widget belongs to that widget until it goes
/// up, so a finger on the throttle and another on the steering never disturb each other.
/// The widget under a pointer is the topmost node that catches it (see UiLayout); only
/// an interactable widget takes it.
class EventSystem {
public:
    /// `screen` says how big the screen is when a pointer arrives (the layout follows it).
    explicit EventSystem(std::function<glm::vec2()> screen) : m_screen(std::move(screen)) {}

    PointerHit pointer_down(long long id, glm::vec2 position);
    void pointer_move(long long id, glm::vec2 position);
    PointerHit pointer_up(long long id, glm::vec2 position);

    /// What a pointer at `position` would reach, without sending anything.
    PointerHit probe(glm::vec2 position);
    /// True while that pointer is down.
    bool is_down(long long id) const;
    /// Where a pointer that is down was last seen (the origin when it is not down).
    glm::vec2 position_of(long long id) const;
    /// The current layout (rebuilt by this call).
    const UiLayout& layout();

    /// Routes one frame's pointer events in order. The layout is built once and again only
    /// after a widget reacted (its operations may have opened a dialog), not per event.
    template <class Events> void handle_all(const Events& events) {
        m_in_batch = true;
        m_stale = true;
        for (const auto& e : events) {
            if (e.kind == decltype(e.kind)::Down)
                pointer_down(e.id, e.position);
            else if (e.kind == decltype(e.kind)::Move)
                pointer_move(e.id, e.position);
            else
                pointer_up(e.id, e.position);
        }
        m_in_batch = false;
    }

    /// Forgets every pointer without sending releases (a new scene).
    void reset() { m_pointers.clear(); }

private:
    struct Pointer {
        long long id;
        Ref<Selectable> widget; ///< empty when the pointer went down on nothing
        glm::vec2 position;
    };
    Pointer* find(long long id);
    PointerHit hit_at(glm::vec2 position) const;
    /// The layout as it stands now: rebuilt unless a batch knows nothing changed.
    const UiLayout& current();

    std::function<glm::vec2()> m_screen;
    UiLayout m_layout;
    std::vector<Pointer> m_pointers;
    bool m_in_batch = false;
    bool m_stale = true;
};

} // namespace engine::ui
