/*
 * Tracks which pointers hold a widget, turns presses and releases into the virtual pointer hooks,
 * and runs the operations bound to widget events. The list of held pointers drives both the tint
 * and the pairing of each press with one release.
 */
#include "engine/ui/widget.h"

#include <algorithm>

namespace engine::ui {

glm::vec4 Selectable::tint() const {
    if (!interactable) return disabled_tint;
    return held() ? pressed_tint : normal_tint;
}

bool Selectable::holds(long long pointer) const {
    return std::any_of(m_held.begin(), m_held.end(), [pointer](const Held& h) { return h.id == pointer; });
}

void Selectable::begin_press(const PointerInfo& p) {
    // A repeated press by the same pointer is ignored, since one release removes just one entry.
    if (holds(p.id)) return;
    m_held.push_back({p.id, p.position});
    on_pointer_down(p);
}

void Selectable::end_press(const PointerInfo& p, bool click) {
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.id == p.id; });
    if (it == m_held.end()) return;
    // Removed before the hooks run, so they already see the pointer as released.
    m_held.erase(it);
    on_pointer_up(p);
    if (click && interactable) on_pointer_click(p);
}

void Selectable::on_disable() {
    // A finger resting on a button that a dialog hides must not leave its press hanging
    // (a throttle held down for ever): release everything this widget holds.
    std::vector<Held> held = std::move(m_held);
    // Emptied before the loop, so `held()` is false inside the hooks unless a new press begins.
    m_held.clear();
    for (const Held& h : held)
        on_pointer_up({h.id, h.position, nullptr});
}

void invoke_calls(std::vector<OpCall> calls, Node* self, const OpArg& value) {
    for (const OpCall& call : calls) {
        Component* target = call.target.get();
        if (!target || !call.op) continue;
        switch (call.op->arg) {
        case ArgKind::Node:
            call.op->invoke(*target, OpArg{call.node_arg ? call.node_arg.get() : self});
            break;
        case ArgKind::Float:
            if (std::holds_alternative<float>(value))
                call.op->invoke(*target, value);
            else
                call.invoke();
            break;
        case ArgKind::Bool:
            if (std::holds_alternative<bool>(value))
                call.op->invoke(*target, value);
            else
                call.invoke();
            break;
        default:
            call.invoke();
            break;
        }
    }
}

unsigned int pack_color(const glm::vec4& c) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. Red lands in the lowest byte and alpha in the
    // highest.
    auto byte = [](float v) { return static_cast<unsigned int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

} // namespace engine::ui
