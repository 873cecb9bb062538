/*
 * Builds node trees from named templates. A blueprint is loaded on first use and kept in a map;
 * both instantiate functions fetch it there, build fresh nodes and hand the first one to the
 * parent or the current scene.
 */
#include "engine/core/templates.h"

#include <map>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

std::map<std::string, Blueprint>& cache() {
    static std::map<std::string, Blueprint> c;
    return c;
}

// A failed load is logged but not cached, so the next call tries again. The returned pointer
// survives later insertions, as map entries do not move, but not clear_cache.
const Blueprint* blueprint(const std::string& name) {
    auto it = cache().find(name);
    if (it != cache().end()) return &it->second;
    std::string error;
    std::optional<Blueprint> bp = Blueprint::load_template(name, error);
    if (!bp) {
        Log::error(error);
        return nullptr;
    }
    return &cache().emplace(name, std::move(*bp)).first->second;
}

} // namespace

Node* Templates::instantiate(const std::string& name, Node* parent) {
    const Blueprint* bp = blueprint(name);
    if (!bp) return nullptr;
    auto nodes = bp->build();
    if (parent) return parent->add_child(std::move(nodes.front()));
    return Scene::current().add_root(std::move(nodes.front()));
}

Node* Templates::instantiate_at(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                                Node* parent) {
    const Blueprint* bp = blueprint(name);
    if (!bp) return nullptr;
    auto nodes = bp->build();
    std::unique_ptr<Node>& root = nodes.front();
    // Placed before it joins the scene, so its wake hooks see where it stands.
    if (parent) {
        // World to parent space; w = 1 applies the translation too. With an unrotated, unscaled
        // parent at x = 10, world x = 12 becomes local x = 2.
        glm::mat4 inv = glm::inverse(parent->world_matrix());
        root->set_local_position(glm::vec3(inv * glm::vec4(position, 1.0f)));
        root->set_local_rotation(glm::normalize(glm::inverse(parent->world_rotation()) * rotation));
        return parent->add_child(std::move(root));
    }
    root->set_local_position(position);
    root->set_local_rotation(rotation);
    return Scene::current().add_root(std::move(root));
}

void Templates::clear_cache() { cache().clear(); }

} // namespace engine
