#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/type_registry.h"

namespace engine {

class Component;

/// The tree of nodes the engine runs. There is one scene per engine; loading a scene file
/// replaces its nodes except those kept across loads. Root nodes hang under a hidden
/// root that is always active.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene of the running engine.
    static Scene& current();

    /// Adds `node` (and its subtree) as a root node; active nodes wake and enable at once.
    Node* add_root(std::unique_ptr<Node> node);
    /// Adds several root nodes at once (a scene load): all are in the scene before the
    /// first wakes, so a wake hook finds any of them.
    void add_roots(std::vector<std::unique_ptr<Node>> nodes);
    /// A new, empty root node.
    Node* create(std::string name);
    std::size_t root_count() const { return m_root->child_count(); }
    Node* root(std::size_t index) const { return m_root->child(index); }
    /// The hidden node above every root node (for tree walks; never returned by finds).
    Node& hidden_root() { return *m_root; }

    /// The first active node of that name, depth first in root order, or nullptr.
    static Node* find(std::string_view name);
    /// The first active node with that tag, or nullptr.
    static Node* find_with_tag(std::string_view tag);
    static std::vector<Node*> find_all_with_tag(std::string_view tag);
    Node* find_node(std::string_view name) const;
    Node* find_node_with_tag(std::string_view tag) const;
    std::vector<Node*> find_nodes_with_tag(std::string_view tag) const;
    /// The node at an absolute path ("/Canvas/Pause"), inactive ones included.
    Node* find_path(std::string_view path) const;

    /// Makes a root node (or the root above `node`) survive scene loads.
    static void keep_across_loads(Node* node);

    // Called by the main loop, in frame order.
    void start_pending();
    void physics_step_hooks();
    void frame_hooks();
    void late_frame_hooks();
    void ik_pass_hooks();
    void gui_hooks();
    /// Runs the destroys requested so far (and any they request in turn).
    void flush_destroys();
    /// Destroys every root node not kept across loads, at once.
    void unload();
    /// Destroys everything, kept nodes included.
    void clear();

    std::size_t live_component_count() const { return m_live_count; }

    /// The scene's one `T`: a value its components share (the state of the level being
    /// played, say), made on first use. It goes when the scene is unloaded or cleared, after
    /// the nodes, so every load starts with a fresh one.
    template <class T> T& shared() {
        std::unique_ptr<SharedValue>& slot = m_shared[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Shared<T>>();
        return static_cast<Shared<T>&>(*slot).value;
    }

    // For Node, Component and destroy().
    void refresh_activation(Node* node);
    void component_added(Component* c);
    void set_component_enabled(Component* c, bool enabled);
    void request_destroy(Node* node);
    void request_destroy(Component* c);
    /// Lists `node` under its tag, or takes it off (a node in this scene, as it joins, leaves
    /// or changes tag).
    void index_tag(Node* node, bool listed);

private:
    void refresh_activation(std::span<Node* const> nodes);
    void go_live(Component* c);
    void go_dead(Component* c);
    void destroy_now(Node* node);
    void destroy_now(Component* c);
    /// Live components in the order they went live, with a hole where one has left since;
    /// walked by index, so hooks may add (appended) and remove (holes) during a walk.
    struct HookList {
        std::vector<Component*> slots;
        std::size_t count = 0;
    };
    /// After the per-phase lists: live components that have not started yet.
    static constexpr std::size_t start_list = hook_phase_count;

    void join(std::size_t list, Component* c);
    void leave(std::size_t list, Component* c);
    void compact(std::size_t list, std::size_t min_size);
    template <class F> void each_live(HookPhase phase, F hook);

    struct SharedValue {
        virtual ~SharedValue() = default;
    };
    template <class T> struct Shared final : SharedValue {
        T value{};
    };

    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    /// The scene's nodes by tag, but for the untagged, in no order: tag finds run every frame
    /// and look at these instead of the whole tree. Declared before the root, so that it
    /// outlasts the nodes that take themselves off it.
    std::unordered_map<std::string, std::vector<Node*>, TagHash, std::equal_to<>> m_tagged;
    std::unique_ptr<Node> m_root;
    std::unordered_map<std::type_index, std::unique_ptr<SharedValue>> m_shared;
    /// One list per hook phase, holding only the components whose type declares that hook,
    /// so a phase costs nothing for the components that have nothing to do in it.
    std::array<HookList, hook_phase_count + 1> m_lists;
    std::size_t m_live_count = 0; ///< enabled components on active nodes
    std::vector<ObjectId> m_destroy_nodes;
    std::vector<ObjectId> m_destroy_components;
};

} // namespace engine
