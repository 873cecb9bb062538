#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace engine {

class Collider;
struct Collision;

/// Base of every behaviour attached to a node. The engine calls the hooks in this order:
/// on_wake once when the node is first active in hierarchy; on_enable then and on every
/// later activation; on_start once before the first frame hook; then each physics step
/// on_physics_step and the contact hooks, and each frame on_frame, on_late_frame,
/// on_ik_pass and on_gui; on_disable on deactivation; on_destroy when destroyed.
/// A disabled component gets no frame, physics-step or contact hooks; its delayed calls
/// and routines go on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// The type as the registry knows it (supplied by BUSWAY_COMPONENT).
    virtual const TypeInfo& type() const = 0;

    Node& node() const { return *m_node; }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    /// Enabled and on a node that is active in hierarchy.
    bool is_active_and_enabled() const { return m_live; }
    bool has_started() const { return m_started; }
    bool is_destroy_pending() const { return m_destroy_pending; }

    // Hooks.
    virtual void on_wake() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_physics_step() {}
    virtual void on_frame() {}
    virtual void on_late_frame() {}
    virtual void on_ik_pass() {}
    virtual void on_gui() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*contact*/) {}

    // Delayed calls of this component's operations, by name, in game seconds.
    void call_later(std::string_view op, double seconds);
    void call_repeating(std::string_view op, double first, double every);
    void cancel_call(std::string_view op);
    void cancel_calls();
    bool is_calling(std::string_view op) const;

    /// Runs `routine` at once up to its first wait; it then resumes as its waits run out.
    void start_routine(Routine routine);
    /// Ends every routine of this component, also when called from inside one of them.
    void stop_routines();

    /// Calls the named operation at once (an unknown name is logged).
    void call(std::string_view op, const OpArg& arg = {});

    template <class T> T* get_component() const { return m_node->get_component<T>(); }

private:
    friend class Node;
    friend class Scene;
    friend class Scheduler;

    struct PendingCall {
        const OpInfo* op;
        double every; ///< 0 for a call that runs once
        std::uint64_t id;
    };

    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_woken = false;
    bool m_live = false; ///< on_enable delivered and no on_disable since
    bool m_started = false;
    bool m_destroy_pending = false;
    std::uint32_t m_hooks = 0; ///< the type's hook mask, read when it goes live
    /// Slot in each of the scene's hook lists (one per HookPhase, then the start list); -1 when out.
    std::array<std::int32_t, hook_phase_count + 1> m_hook_slots = make_empty_slots();

    static constexpr std::array<std::int32_t, hook_phase_count + 1> make_empty_slots() {
        std::array<std::int32_t, hook_phase_count + 1> slots{};
        slots.fill(-1);
        return slots;
    }
    std::vector<PendingCall> m_calls;      ///< in id order: the scheduler searches them by id
    std::vector<std::uint64_t> m_routines; ///< ids of its routines, in order
};

/// Destroys a node with its children and components at the end of the frame.
void destroy(Node* node);
/// Destroys one component at the end of the frame.
void destroy(Component* component);

template <class T> T* Node::get_component() const {
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroy_pending()) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Node::get_components() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroy_pending()) out.push_back(t);
    }
    return out;
}

template <class T> T* Node::get_component_in_children(bool include_inactive) const {
    if (auto* t = get_component<T>(); t && (include_inactive || active_in_hierarchy())) return t;
    for (const auto& child : m_children) {
        if (!include_inactive && !child->active_self()) continue;
        if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <class T> T* Node::add_component() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    add_component(std::move(owned));
    return raw;
}

} // namespace engine
