#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/live_list.h"
#include "engine/render/meshes.h"

namespace engine {

/// Draws one primitive at its node with a flat material. A model is a node tree with one
/// of these on each part; nodes that share a mesh are drawn together in one call.
class MeshRenderer : public Component, public LiveList<MeshRenderer> {
    BUSWAY_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";         ///< box, plane, cylinder, sphere, capsule, cone, quad
    glm::vec4 color{1.0f};            ///< base colour; alpha is ignored, see transparency
    glm::vec3 emissive{0.0f};         ///< light of its own, added after lighting
    float transparency = 0.0f;        ///< 0 opaque .. 1 invisible
    bool cast_shadows = true;

    /// The mesh to draw, or nothing for an unknown name (logged once per component).
    std::optional<MeshKind> kind();

    void SetColor(std::string hex);
    void SetTransparency(float value) { transparency = value; }

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~MeshRenderer() override { leave(this); }

private:
    std::string m_checked_mesh;
    std::optional<MeshKind> m_kind;
    bool m_warned = false;
};

/// Adds a child part with a MeshRenderer to `parent`: how models are put together in code.
Node* add_part(Node& parent, std::string name, MeshKind mesh, const glm::vec3& position, const glm::vec3& size,
               const glm::vec3& color);

} // namespace engine
