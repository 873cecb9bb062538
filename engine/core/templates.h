#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Node;

/// Node trees stored as files in assets/templates/, built on demand.
class Templates {
public:
    /// Builds the template `name` (a plain identifier) under `parent`, or as a root node
    /// of the scene when `parent` is null. An active copy wakes at once. On a bad name or
    /// a broken file, logs one error line and returns nullptr.
    static Node* instantiate(const std::string& name, Node* parent = nullptr);
    /// The same, placed at a world position and rotation.
    static Node* instantiate_at(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                                Node* parent = nullptr);
    /// Forgets the checked templates (after files changed on disk).
    static void clear_cache();
};

} // namespace engine
