#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace engine {

class Component;
class Scene;

/// One object of a scene: a name, a tag, an active switch, a transform, components and
/// children. A parent owns its children and a node owns its components. Local space:
/// +X right, +Y up, -Z forward.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return m_tag == tag; }

    bool active_self() const { return m_active_self; }
    /// True when this node and all its ancestors are active and it is in a scene.
    bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    void set_active(bool active);
    bool is_destroy_pending() const { return m_destroy_pending; }
    /// True for a root node that survives scene loads (see Scene::keep_across_loads).
    bool kept_across_loads() const { return m_kept_across_loads; }

    // Tree.
    /// The parent, or nullptr for a root node of the scene (or a node outside any scene).
    Node* parent() const;
    std::size_t child_count() const { return m_children.size(); }
    /// The child at `index` (its order among its siblings), or nullptr when out of range.
    Node* child(std::size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    /// The first direct child of that name, or nullptr.
    Node* find_child(std::string_view name) const;
    /// The node at a relative path of child names ("Doors/Front").
    Node* find_path(std::string_view path) const;
    std::size_t sibling_index() const;
    /// Adds `child` as the last child; a node already in the tree must use set_parent.
    Node* add_child(std::unique_ptr<Node> child);
    Node* create_child(std::string name);
    /// Moves this node under `parent` (nullptr: a root of its scene); with `keep_world`
    /// its world position, rotation and scale stay as they are.
    void set_parent(Node* parent, bool keep_world = true);
    bool is_descendant_of(const Node* ancestor) const;
    /// "/Root/Child/Grandchild".
    std::string path() const;
    Scene* scene() const { return m_scene; }

    // Transform: local values, and world values derived from the parents.
    const glm::vec3& local_position() const { return m_position; }
    const glm::quat& local_rotation() const { return m_rotation; }
    const glm::vec3& local_scale() const { return m_scale; }
    void set_local_position(const glm::vec3& p) {
        m_position = p;
        moved();
    }
    void set_local_rotation(const glm::quat& r) {
        m_rotation = r;
        moved();
    }
    void set_local_scale(const glm::vec3& s) {
        m_scale = s;
        moved();
    }
    glm::vec3 local_euler_degrees() const;
    void set_local_euler_degrees(const glm::vec3& degrees);

    glm::mat4 local_matrix() const;
    /// World values are kept between calls and worked out again only after this node or
    /// one of its ancestors was moved or re-parented.
    glm::mat4 world_matrix() const {
        if (m_world_stale) refresh_world();
        return m_world;
    }
    glm::vec3 world_position() const { return glm::vec3(world_matrix()[3]); }
    glm::quat world_rotation() const {
        if (m_world_stale) refresh_world();
        return m_world_rotation;
    }
    /// The product of this node's and its ancestors' local scales.
    glm::vec3 world_scale() const {
        if (m_world_stale) refresh_world();
        return m_world_scale;
    }
    void set_world_position(const glm::vec3& p);
    void set_world_rotation(const glm::quat& r);
    glm::vec3 forward() const { return world_rotation() * glm::vec3(0, 0, -1); }
    glm::vec3 right() const { return world_rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return world_rotation() * glm::vec3(0, 1, 0); }
    /// A point in this node's space to world space, and back.
    glm::vec3 transform_point(const glm::vec3& local) const;
    glm::vec3 inverse_transform_point(const glm::vec3& world) const;

    // Move report: who keeps a copy of where a node is (the physics world) watches it, and
    // hears of it only when it or one of its ancestors was moved since it last asked, instead
    // of comparing every watched node on every step.
    /// Adds or drops one watch on this node (watches are counted).
    void add_move_watch();
    void remove_move_watch();
    /// True while at least one watch is on this node itself.
    bool move_watched() const { return m_own_watches > 0; }
    /// True while this node or a node below it is watched.
    bool move_watched_below() const { return m_watches_below > 0; }
    /// Hands over the nodes whose transform was set, or that were re-parented, since the last
    /// call, each once, and only those with a watched node at or below them; a watched node
    /// has moved in the world when it or one of its ancestors is in the list. Nodes destroyed
    /// since they moved are left out.
    static void take_moved(std::vector<Ref<Node>>& out);

    // Components.
    Component* add_component(std::unique_ptr<Component> component);
    template <class T> T* add_component();
    template <class T> T* get_component() const;
    template <class T> std::vector<T*> get_components() const;
    /// This node's component of type T, else the first in its descendants (depth first).
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// The component whose registered type is `type_name` (or derives from it), or nullptr.
    Component* find_component(std::string_view type_name) const;

private:
    friend class Scene;
    friend class Component;

    void attach(Scene* scene);
    void refresh_active(bool parent_active, std::vector<Node*>& changed);
    void collect(std::vector<Node*>& out);
    void moved() {
        if (!m_world_stale) make_world_stale();
        if (m_watches_below && !m_move_reported) report_move();
    }
    /// Marks the kept world values of this node and its subtree as out of date. A stale node's
    /// subtree is stale too (a node's values are worked out after its parent's), so the walk
    /// stops at a node already stale.
    void make_world_stale();
    /// Works out the world values again from the parent's (kept or worked out first).
    void refresh_world() const;
    void report_move();
    /// Adds `delta` watches to the count of this node and every ancestor.
    void add_watches_below(std::int64_t delta);

    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active_self = true;
    bool m_active_in_hierarchy = false;
    bool m_destroy_pending = false;
    bool m_is_scene_root = false;
    bool m_kept_across_loads = false;
    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    std::uint32_t m_own_watches = 0;
    std::uint32_t m_watches_below = 0; ///< this node's own watches and its descendants'
    bool m_move_reported = false;      ///< in the list take_moved() hands over
    // World values as last worked out; renderers, the camera and the scenery read them every
    // frame for nodes that mostly stand still.
    mutable bool m_world_stale = true;
    mutable glm::mat4 m_world{1.0f};
    mutable glm::quat m_world_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_world_scale{1.0f};
};

} // namespace engine
