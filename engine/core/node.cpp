/*
 * Keeps a tree in which each parent owns its children, and works out a node's place in the world,
 * its activation and its lookups by name or type. World transforms are cached: make_world_stale
 * marks a subtree, and refresh_world later rebuilds a node from its nearest fresh ancestor down.
 * Nodes also count the move watches at or below them, so adding, moving or destroying a node must
 * correct that count up the ancestors. Reported moves from all trees wait in one shared list until
 * take_moved empties it.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
    // Components go before children, the reverse of how a tree is built.
    m_components.clear();
    // Cleared here and not left to member destruction: each child's destructor walks up through
    // this node to take its own watches off the counts. Only this node's own watches then remain
    // to be subtracted below.
    m_children.clear();
    if (m_scene) m_scene->index_tag(this, false);
    // Whoever watched this node stops with its components; anything left would only keep
    // the ancestors reporting moves that nobody asks about.
    if (m_own_watches && m_parent) m_parent->add_watches_below(-static_cast<std::int64_t>(m_own_watches));
}

void Node::set_tag(std::string tag) {
    if (tag == m_tag) return;
    // Taken out of the index while m_tag still holds the old tag, and put back once it holds the
    // new one.
    if (m_scene) m_scene->index_tag(this, false);
    m_tag = std::move(tag);
    if (m_scene) m_scene->index_tag(this, true);
}

void Node::set_active(bool active) {
    if (m_active_self == active) return;
    m_active_self = active;
    // Outside a scene only the flag is stored; add_child works out the activation when the tree
    // joins one.
    if (m_scene) m_scene->refresh_activation(this);
}

// Hides the scene root, so a top-level node appears to have no parent. Code that needs the real
// link, such as the watch counts, uses m_parent.
Node* Node::parent() const { return m_parent && !m_parent->m_is_scene_root ? m_parent : nullptr; }

Node* Node::find_child(std::string_view name) const {
    // Direct children only; among equal names the first in child order wins.
    for (const auto& c : m_children) {
        if (c->m_name == name) return c.get();
    }
    return nullptr;
}

Node* Node::find_path(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "/arm//hand" finds the same node as "arm/hand", and an empty
        // path gives this node. A part with no match makes `at` null and ends the loop.
        if (!part.empty()) at = at->find_child(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

std::size_t Node::sibling_index() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

// Takes ownership of `child`, which must not be null. The scene is attached before activation is
// refreshed, because refresh_active counts a node without a scene as inactive.
Node* Node::add_child(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->m_parent = this;
    raw->make_world_stale();
    add_watches_below(raw->m_watches_below);
    m_children.push_back(std::move(child));
    if (m_scene) {
        raw->attach(m_scene);
        m_scene->refresh_activation(raw);
    }
    return raw;
}

Node* Node::create_child(std::string name) { return add_child(std::make_unique<Node>(std::move(name))); }

namespace {
/// Moved nodes with watches at or below them, in the order they first moved.
std::vector<Ref<Node>> g_moved;
} // namespace

void Node::report_move() {
    m_move_reported = true;
    g_moved.emplace_back(this);
}

// Swapping leaves g_moved empty for later reports. References to destroyed nodes are dropped
// first, since the loop that lowers the flags follows every one that is left.
void Node::take_moved(std::vector<Ref<Node>>& out) {
    out.clear();
    out.swap(g_moved);
    std::erase_if(out, [](const Ref<Node>& n) { return !n; });
    for (const Ref<Node>& n : out) n->m_move_reported = false;
}

void Node::add_move_watch() {
    ++m_own_watches;
    add_watches_below(1);
}

void Node::remove_move_watch() {
    assert(m_own_watches > 0);
    // With assertions compiled out, an unmatched removal is ignored, which keeps the unsigned
    // counts from wrapping.
    if (m_own_watches == 0) return;
    --m_own_watches;
    add_watches_below(-1);
}

void Node::add_watches_below(std::int64_t delta) {
    if (delta == 0) return;
    // Includes this node and the hidden root. The sum is signed so that a negative delta works: 5
    // with -2 gives 3.
    for (Node* at = this; at; at = at->m_parent)
        at->m_watches_below = static_cast<std::uint32_t>(static_cast<std::int64_t>(at->m_watches_below) + delta);
}

// Makes this the last child of `parent`, where null means the top level of the scene. A move under
// itself or its own descendant is refused, as it would close a loop.
void Node::set_parent(Node* parent, bool keep_world) {
    if (!parent) {
        if (!m_scene) return;
        parent = &m_scene->hidden_root();
    }
    // A node outside any tree is owned by its creator, who hands it over with add_child.
    if (!m_parent || parent == m_parent || parent == this || parent->is_descendant_of(this)) return;
    // Read while the old parent is still linked, because the world matrix depends on it.
    glm::mat4 world = world_matrix();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase; otherwise erasing the slot would destroy this node
    // in the middle of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    // The watches below this node now count under the new parent.
    std::int64_t watches = m_watches_below;
    m_parent->add_watches_below(-watches);
    parent->m_children.push_back(std::move(self));
    m_parent = parent;
    parent->add_watches_below(watches);
    if (keep_world) {
        glm::mat4 local = glm::inverse(parent->world_matrix()) * world;
        if (parent->m_is_scene_root) local = world;
        m_position = glm::vec3(local[3]);
        // Each column is a rotated axis times its scale, so its length is the scale: a first
        // column of (0, 2, 0) gives s.x = 2 and the rotation column (0, 1, 0).
        glm::vec3 s{glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                    glm::length(glm::vec3(local[2]))};
        m_scale = s;
        glm::mat3 r(glm::vec3(local[0]) / s.x, glm::vec3(local[1]) / s.y, glm::vec3(local[2]) / s.z);
        m_rotation = glm::normalize(glm::quat_cast(r));
    }
    moved();
    if (parent->m_scene != m_scene) attach(parent->m_scene);
    // Needed even within one scene, since the new parent may differ from the old one in being
    // active.
    if (m_scene) m_scene->refresh_activation(this);
}

bool Node::is_descendant_of(const Node* ancestor) const {
    for (const Node* at = m_parent; at; at = at->m_parent) {
        if (at == ancestor) return true;
    }
    return false;
}

std::string Node::path() const {
    if (m_is_scene_root) return "/";
    std::string out;
    // Built from the leaf up: "/c", then "/b/c", then "/a/b/c".
    for (const Node* at = this; at && !at->m_is_scene_root; at = at->m_parent) out = "/" + at->m_name + out;
    return out;
}

glm::vec3 Node::local_euler_degrees() const { return to_euler_degrees(m_rotation); }
void Node::set_local_euler_degrees(const glm::vec3& degrees) {
    m_rotation = euler_degrees(degrees);
    moved();
}

// Worked out on plain floats: these run for every node that moved, every frame, and a build
// without optimisation would otherwise spend most of a frame calling the vector library's
// small functions. The terms and their order are those of translate * rotate * scale and of
// the library's matrix product, so the values come out the same to the bit.
glm::mat4 Node::local_matrix() const {
    // Expects a unit quaternion. A quarter turn about y has y*y = w*y = 0.5, so the first column
    // becomes (0, 0, -sx): local x points along -z.
    const float x = m_rotation.x, y = m_rotation.y, z = m_rotation.z, w = m_rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z, xz = x * z, xy = x * y, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    const float sx = m_scale.x, sy = m_scale.y, sz = m_scale.z;
    return glm::mat4((1.0f - 2.0f * (yy + zz)) * sx, (2.0f * (xy + wz)) * sx, (2.0f * (xz - wy)) * sx, 0.0f,
                     (2.0f * (xy - wz)) * sy, (1.0f - 2.0f * (xx + zz)) * sy, (2.0f * (yz + wx)) * sy, 0.0f,
                     (2.0f * (xz + wy)) * sz, (2.0f * (yz - wx)) * sz, (1.0f - 2.0f * (xx + yy)) * sz, 0.0f,
                     m_position.x, m_position.y, m_position.z, 1.0f);
}

namespace {

/// a * b, column by column as the vector library sums it.
glm::mat4 product(const glm::mat4& a, const glm::mat4& b) {
    const float* l = &a[0][0];
    const float* r = &b[0][0];
    float out[16];
    for (int c = 0; c < 4; ++c) {
        const float* rc = r + 4 * c;
        // Matrices are stored by column, so l[row], l[4 + row], l[8 + row] and l[12 + row] form
        // one row of `a`, multiplied here with column c of `b`.
        for (int row = 0; row < 4; ++row)
            out[4 * c + row] = l[row] * rc[0] + l[4 + row] * rc[1] + l[8 + row] * rc[2] + l[12 + row] * rc[3];
    }
    return glm::mat4(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9], out[10],
                     out[11], out[12], out[13], out[14], out[15]);
}

} // namespace

void Node::refresh_world() const {
    if (const Node* p = parent()) {
        if (p->m_world_stale) p->refresh_world();
        m_world = product(p->m_world, local_matrix());
        m_world_rotation = p->m_world_rotation * m_rotation;
        // Multiplied axis by axis, without regard to any rotation in between.
        m_world_scale = p->m_world_scale * m_scale;
    } else {
        m_world = local_matrix();
        m_world_rotation = m_rotation;
        m_world_scale = m_scale;
    }
    m_world_stale = false;
}

// A stale node has only stale descendants, because refresh_world freshens the ancestors before the
// node itself. That is why a child already stale can be skipped with everything under it.
void Node::make_world_stale() {
    m_world_stale = true;
    for (auto& c : m_children)
        if (!c->m_world_stale) c->make_world_stale();
}

void Node::set_world_position(const glm::vec3& p) {
    const Node* parent_node = parent();
    // With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored
    // as (2, 0, 0).
    m_position = parent_node ? glm::vec3(glm::inverse(parent_node->world_matrix()) * glm::vec4(p, 1.0f)) : p;
    moved();
}

void Node::set_world_rotation(const glm::quat& r) {
    const Node* parent_node = parent();
    // Without a parent `r` is stored as given, so the caller should pass a unit quaternion.
    m_rotation = parent_node ? glm::normalize(glm::inverse(parent_node->world_rotation()) * r) : r;
    moved();
}

glm::vec3 Node::transform_point(const glm::vec3& local) const {
    return glm::vec3(world_matrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::inverse_transform_point(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(world, 1.0f));
}

Component* Node::add_component(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Linked before the scene is told, so the component already knows its node when
    // component_added runs.
    raw->m_node = this;
    m_components.push_back(std::move(component));
    if (m_scene) m_scene->component_added(raw);
    return raw;
}

Component* Node::find_component(std::string_view type_name) const {
    const TypeInfo* wanted = TypeRegistry::find(type_name);
    if (!wanted) return nullptr;
    for (const auto& c : m_components) {
        // Accepts the named type or one derived from it, and passes over components waiting to be
        // destroyed.
        if (!c->is_destroy_pending() && c->type().is_a(*wanted)) return c.get();
    }
    return nullptr;
}

void Node::attach(Scene* scene) {
    if (scene != m_scene) {
        // The old scene's index must drop the node before m_scene is overwritten. A null `scene`
        // only takes it out.
        if (m_scene) m_scene->index_tag(this, false);
        m_scene = scene;
        if (m_scene) m_scene->index_tag(this, true);
    }
    for (auto& c : m_children) c->attach(scene);
}

// Appends each node whose state flipped, parents before children. An active node that stays active
// is still descended, since a newly added child below it may have to change.
void Node::refresh_active(bool parent_active, std::vector<Node*>& changed) {
    bool now = parent_active && m_active_self && m_scene && !m_destroy_pending;
    if (now != m_active_in_hierarchy) {
        m_active_in_hierarchy = now;
        changed.push_back(this);
    } else if (!now) {
        return; // nothing under an inactive node that stays inactive can change
    }
    for (auto& c : m_children) c->refresh_active(now, changed);
}

// Appends the whole subtree, parents first, without clearing `out`.
void Node::collect(std::vector<Node*>& out) {
    out.push_back(this);
    for (auto& c : m_children) c->collect(out);
}

} // namespace engine
