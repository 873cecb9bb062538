/*
 * Runs the life cycle of the nodes and components under a hidden root: waking, enabling, starting,
 * per-frame hooks, disabling and destroying. Activation changes come through refresh_activation,
 * which wakes components and passes them to go_live; that puts them on the hook lists the
 * per-phase walks read, and go_dead takes them off again. Destroying has two steps:
 * request_destroy marks and queues, and flush_destroys later runs the last hooks and frees the
 * objects. Because hooks can change the tree and the lists while these run, the code rechecks
 * flags before calls, keeps ids or Refs instead of bare pointers, and leaves holes in lists rather
 * than shifting them.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene() : m_root(std::make_unique<Node>("")) {
    // This mark keeps the hidden root out of the tag index and makes request_destroy ignore it.
    // Its active flag is set by hand because refresh_activation reads the parent's flag, so root
    // nodes depend on it being true.
    m_root->m_is_scene_root = true;
    m_root->m_scene = this;
    m_root->m_active_in_hierarchy = true;
}

// Clearing here, before the members go, lets the on_disable and on_destroy hooks still use the
// lists and shared values.
Scene::~Scene() { clear(); }

Scene& Scene::current() { return Engine::current().scene(); }

Node* Scene::add_root(std::unique_ptr<Node> node) { return m_root->add_child(std::move(node)); }

void Scene::add_roots(std::vector<std::unique_ptr<Node>> nodes) {
    // Every node joins first, so a wake hook can find any node of the same load.
    std::vector<Node*> added;
    for (auto& node : nodes) {
        Node* raw = node.get();
        raw->m_parent = m_root.get();
        // World values worked out before the node had this parent must not be reused.
        raw->make_world_stale();
        m_root->m_children.push_back(std::move(node));
        raw->attach(this);
        added.push_back(raw);
    }
    refresh_activation(added);
}

Node* Scene::create(std::string name) { return add_root(std::make_unique<Node>(std::move(name))); }

namespace {

// Depth first, a node before its children. Skipping an inactive or destroy-pending node skips its
// whole subtree, which is right because both states reach down to the descendants.
template <class Match> Node* first_match(const Node& at, const Match& match) {
    for (std::size_t i = 0; i < at.child_count(); ++i) {
        Node* c = at.child(i);
        if (!c->active_in_hierarchy() || c->is_destroy_pending()) continue;
        if (match(*c)) return c;
        if (Node* found = first_match(*c, match)) return found;
    }
    return nullptr;
}

template <class Match> void all_matches(const Node& at, const Match& match, std::vector<Node*>& out) {
    for (std::size_t i = 0; i < at.child_count(); ++i) {
        Node* c = at.child(i);
        if (!c->active_in_hierarchy() || c->is_destroy_pending()) continue;
        if (match(*c)) out.push_back(c);
        all_matches(*c, match, out);
    }
}

} // namespace

Node* Scene::find(std::string_view name) { return current().find_node(name); }
Node* Scene::find_with_tag(std::string_view tag) { return current().find_node_with_tag(tag); }
std::vector<Node*> Scene::find_all_with_tag(std::string_view tag) { return current().find_nodes_with_tag(tag); }

Node* Scene::find_node(std::string_view name) const {
    return first_match(*m_root, [name](const Node& n) { return n.name() == name; });
}

namespace {

constexpr std::string_view k_untagged = "Untagged";

/// Whether `a` comes before `b` in a depth-first walk of the tree (both in the same tree).
bool before_in_tree(const Node* a, const Node* b) {
    // The sibling indices from the top down to each node: the first that differ decide.
    auto chain = [](const Node* n) {
        std::vector<std::size_t> out;
        for (; n; n = n->parent()) out.push_back(n->sibling_index());
        std::reverse(out.begin(), out.end());
        return out;
    };
    // Vectors compare element by element, and a prefix sorts first. The third child of the first
    // root has the chain {0, 2}: it comes after its parent {0} and before the second root {1}.
    return chain(a) < chain(b);
}

bool findable(const Node* n) { return n->active_in_hierarchy() && !n->is_destroy_pending(); }

} // namespace

// Looks the node up under the tag it has now, so a change of tag has to take it off under the old
// tag before setting the new one, then list it again.
void Scene::index_tag(Node* node, bool listed) {
    if (node->m_is_scene_root || node->tag() == k_untagged) return;
    if (listed) {
        m_tagged[node->tag()].push_back(node);
        return;
    }
    auto it = m_tagged.find(node->tag());
    if (it == m_tagged.end()) return;
    std::vector<Node*>& nodes = it->second;
    // The last entry fills the gap, so removal shifts nothing but changes the order; the tag finds
    // restore tree order themselves.
    if (auto at = std::find(nodes.begin(), nodes.end(), node); at != nodes.end()) {
        *at = nodes.back();
        nodes.pop_back();
    }
    if (nodes.empty()) m_tagged.erase(it);
}

Node* Scene::find_node_with_tag(std::string_view tag) const {
    // Untagged nodes are not in the index, so this one tag needs a walk of the tree.
    if (tag == k_untagged) return first_match(*m_root, [tag](const Node& n) { return n.tag() == tag; });
    auto it = m_tagged.find(tag);
    if (it == m_tagged.end()) return nullptr;
    Node* first = nullptr;
    for (Node* n : it->second) {
        // The list is unordered, so this keeps the earliest node in the tree seen so far; inactive
        // and destroy-pending nodes are listed too and are passed over here.
        if (findable(n) && (!first || before_in_tree(n, first))) first = n;
    }
    return first;
}

std::vector<Node*> Scene::find_nodes_with_tag(std::string_view tag) const {
    std::vector<Node*> out;
    if (tag == k_untagged) {
        all_matches(*m_root, [tag](const Node& n) { return n.tag() == tag; }, out);
        return out;
    }
    if (auto it = m_tagged.find(tag); it != m_tagged.end())
        std::copy_if(it->second.begin(), it->second.end(), std::back_inserter(out), findable);
    std::sort(out.begin(), out.end(), before_in_tree);
    return out;
}

Node* Scene::find_path(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    // "/Canvas/Pause" becomes "Canvas/Pause", looked up from the hidden root; "/" alone names no
    // node and gives nullptr.
    path.remove_prefix(1);
    if (path.empty()) return nullptr;
    return m_root->find_path(path);
}

void Scene::keep_across_loads(Node* node) {
    if (!node) return;
    while (node->parent()) node = node->parent();
    node->m_kept_across_loads = true;
}

// ---- Activation ---------------------------------------------------------------------

void Scene::refresh_activation(Node* node) { refresh_activation(std::span<Node* const>(&node, 1)); }

void Scene::refresh_activation(std::span<Node* const> nodes) {
    // All the flags change before any hook runs, so every hook sees the final state.
    std::vector<Node*> changed;
    for (Node* node : nodes) {
        bool parent_active = node->m_parent && node->m_parent->m_active_in_hierarchy;
        node->refresh_active(parent_active, changed);
    }
    if (changed.empty()) return;
    // Refs, not pointers, and gathered before the first hook: a component gone by its turn then
    // reads as null.
    std::vector<Ref<Component>> now_active, now_inactive;
    for (Node* n : changed) {
        auto& list = n->m_active_in_hierarchy ? now_active : now_inactive;
        for (auto& c : n->m_components) list.emplace_back(c.get());
    }

    // Woken and enabled in tree order; a hook may change what is active, so each
    // component is checked again just before its call.
    for (auto& ref : now_active) {
        Component* c = ref.get();
        if (!c || c->m_destroy_pending || !c->m_node->m_active_in_hierarchy) continue;
        if (!c->m_woken) {
            c->m_woken = true;
            c->on_wake();
        }
        // Everything is tested again because on_wake may have disabled the component, deactivated
        // its node, requested its destroy or already brought it live.
        if (c->m_enabled && !c->m_live && c->m_node->m_active_in_hierarchy && !c->m_destroy_pending) go_live(c);
    }
    for (auto& ref : now_inactive) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->m_live && !c->m_node->m_active_in_hierarchy) go_dead(c);
        c->stop_routines();
    }
}

void Scene::component_added(Component* c) {
    // On an inactive node nothing happens yet; refresh_activation wakes the component when the
    // node becomes active.
    if (!c->m_node->m_active_in_hierarchy) return;
    c->m_woken = true;
    c->on_wake();
    if (c->m_enabled && !c->m_live && c->m_node->m_active_in_hierarchy && !c->m_destroy_pending) go_live(c);
}

// Does not store the switch itself: m_enabled must already hold the new value when this is called.
// On an inactive node there is nothing to do, since refresh_activation reads m_enabled later.
void Scene::set_component_enabled(Component* c, bool enabled) {
    if (!c->m_node->m_active_in_hierarchy || c->m_destroy_pending) return;
    if (enabled) {
        if (!c->m_woken) {
            c->m_woken = true;
            c->on_wake();
        }
        if (c->m_enabled && !c->m_live) go_live(c);
    } else if (c->m_live) {
        go_dead(c);
    }
}

void Scene::go_live(Component* c) {
    // The state and lists are complete before on_enable runs, so a hook that disables its own
    // component finds it live and go_dead can undo all of it.
    c->m_live = true;
    ++m_live_count;
    c->m_hooks = c->type().hooks();
    // A component disabled before its start leaves this list and joins again when next enabled;
    // once m_started is set it never returns, so on_start runs once.
    if (!c->m_started) join(start_list, c);
    for (std::size_t phase = 0; phase < hook_phase_count; ++phase) {
        // Bit n of the hooks mask stands for phase n: phase 2 is tested with 1u << 2, which is 4.
        if (c->m_hooks & (1u << phase)) join(phase, c);
    }
    c->on_enable();
}

void Scene::go_dead(Component* c) {
    c->m_live = false;
    for (std::size_t list = 0; list < m_lists.size(); ++list) leave(list, c);
    --m_live_count;
    c->on_disable();
}

void Scene::join(std::size_t list, Component* c) {
    HookList& l = m_lists[list];
    // The component remembers its position in each list, so leave needs no search; a negative slot
    // means it is not in that list.
    c->m_hook_slots[list] = static_cast<std::int32_t>(l.slots.size());
    l.slots.push_back(c);
    ++l.count;
}

void Scene::leave(std::size_t list, Component* c) {
    std::int32_t& slot = c->m_hook_slots[list];
    if (slot < 0) return;
    HookList& l = m_lists[list];
    assert(l.slots[slot] == c);
    l.slots[slot] = nullptr;
    slot = -1;
    --l.count;
}

// Closes the holes once at least half the slots are empty: with 100 slots, 50 live entries are
// packed and 51 are left alone. Order is kept, but positions change, so it must not run during a
// walk of the same list, which would then skip entries.
void Scene::compact(std::size_t list, std::size_t min_size) {
    HookList& l = m_lists[list];
    if (l.slots.size() < min_size || l.count * 2 > l.slots.size()) return;
    std::size_t out = 0;
    for (Component* c : l.slots) {
        if (!c) continue;
        c->m_hook_slots[list] = static_cast<std::int32_t>(out);
        l.slots[out++] = c;
    }
    l.slots.resize(out);
}

// ---- Hooks ----------------------------------------------------------------------------

template <class F> void Scene::each_live(HookPhase phase, F hook) {
    // By index: hooks may enable components (appended) or disable them (holes).
    const std::vector<Component*>& slots = m_lists[static_cast<std::size_t>(phase)].slots;
    // The size is read again on each round, so entries appended by a hook are reached in this same
    // walk, though those not yet started are skipped.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Component* c = slots[i];
        if (c && c->m_started && !c->m_destroy_pending) hook(c);
    }
}

void Scene::start_pending() {
    // In the order they went live; one enabled by an on_start here starts in this pass too.
    const std::vector<Component*>& slots = m_lists[start_list].slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Component* c = slots[i];
        if (c && !c->m_started && !c->m_destroy_pending) {
            // Marked and taken off the list before the hook, so disabling and enabling the
            // component inside on_start does not queue it again.
            c->m_started = true;
            leave(start_list, c);
            c->on_start();
        }
    }
    // What is left waits for its destroy; drop the holes of the ones started.
    compact(start_list, 0);
}

void Scene::physics_step_hooks() { each_live(HookPhase::PhysicsStep, [](Component* c) { c->on_physics_step(); }); }
void Scene::frame_hooks() { each_live(HookPhase::Frame, [](Component* c) { c->on_frame(); }); }
void Scene::late_frame_hooks() { each_live(HookPhase::LateFrame, [](Component* c) { c->on_late_frame(); }); }
void Scene::ik_pass_hooks() { each_live(HookPhase::IkPass, [](Component* c) { c->on_ik_pass(); }); }
void Scene::gui_hooks() { each_live(HookPhase::Gui, [](Component* c) { c->on_gui(); }); }

// ---- Destroying -----------------------------------------------------------------------

void Scene::request_destroy(Node* node) {
    if (node->m_destroy_pending || node->m_is_scene_root) return;
    std::vector<Node*> subtree;
    node->collect(subtree);
    for (Node* n : subtree) {
        n->m_destroy_pending = true;
        for (auto& c : n->m_components) {
            c->m_destroy_pending = true;
            c->cancel_calls();
            c->stop_routines();
        }
    }
    // Only the top node is queued, as its subtree is freed with it. Components stay live until the
    // flush, which calls their on_disable.
    m_destroy_nodes.push_back(node->id());
}

void Scene::request_destroy(Component* c) {
    if (c->m_destroy_pending) return;
    c->m_destroy_pending = true;
    c->cancel_calls();
    c->stop_routines();
    m_destroy_components.push_back(c->id());
}

void Scene::destroy_now(Node* node) {
    std::vector<Node*> subtree;
    node->collect(subtree);
    std::vector<Ref<Component>> components;
    for (Node* n : subtree) {
        for (auto& c : n->m_components) components.emplace_back(c.get());
    }
    // The whole subtree is disabled before the first on_destroy, so those hooks run with no
    // component of it still live. A component that never woke gets no on_destroy.
    for (auto& ref : components) {
        if (Component* c = ref.get(); c && c->m_live) go_dead(c);
    }
    for (auto& ref : components) {
        if (Component* c = ref.get(); c && c->m_woken) {
            c->m_woken = false;
            c->on_destroy();
        }
    }
    for (Node* n : subtree) n->m_active_in_hierarchy = false;
    Node* parent = node->m_parent;
    if (!parent) return;
    auto& siblings = parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
    // Erasing the owning pointer frees the node with its children and components; `node` is
    // invalid from here on.
    if (it != siblings.end()) siblings.erase(it);
}

void Scene::destroy_now(Component* c) {
    if (c->m_live) go_dead(c);
    if (c->m_woken) {
        c->m_woken = false;
        c->on_destroy();
    }
    auto& list = c->m_node->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Scene::flush_destroys() {
    // on_destroy hooks may ask for more destroys: loop until none are left.
    while (!m_destroy_nodes.empty() || !m_destroy_components.empty()) {
        // The queue is moved out first, because hooks may append to the member while this batch is
        // walked. Ids make overlaps harmless: if a child and then its parent were queued,
        // whichever is already freed looks up as null.
        auto components = std::move(m_destroy_components);
        m_destroy_components.clear();
        for (ObjectId id : components) {
            if (auto* c = static_cast<Component*>(Object::lookup(id))) destroy_now(c);
        }
        auto nodes = std::move(m_destroy_nodes);
        m_destroy_nodes.clear();
        for (ObjectId id : nodes) {
            if (auto* n = static_cast<Node*>(Object::lookup(id))) destroy_now(n);
        }
    }
    for (std::size_t list = 0; list < m_lists.size(); ++list) compact(list, 64);
}

void Scene::unload() {
    // Requests only mark and queue, so the child indices hold still during this loop; nodes are
    // removed in the flush.
    for (std::size_t i = 0; i < m_root->child_count(); ++i) {
        Node* n = m_root->child(i);
        if (!n->m_kept_across_loads) request_destroy(n);
    }
    flush_destroys();
    // Shared values go last, so on_destroy hooks can still read them.
    m_shared.clear();
}

void Scene::clear() {
    for (std::size_t i = 0; i < m_root->child_count(); ++i) request_destroy(m_root->child(i));
    flush_destroys();
    m_shared.clear();
}

} // namespace engine
