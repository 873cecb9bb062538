#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/live_list.h"
#include "engine/render/meshes.h"

namespace engine {

/// Draws one primitive or one part of a model at its node. `mesh` names a primitive ("box")
/// or a model of assets/models ("CityBus" for all of it, "CityBus/Wheel" for one part);
/// `material` lays a surface picture ("asphalt", "facade_brick"; see Surfaces) over a
/// primitive. A model's part brings its own pictures, tinted by `color`. Nodes that share a
/// mesh are drawn together in one call.
class MeshRenderer : public Component, public LiveList<MeshRenderer> {
    BUSWAY_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";         ///< box, plane, cylinder, sphere, capsule, cone, quad, or Model[/Part]
    std::string material;             ///< a surface material's name, or empty for the flat colour
    glm::vec4 color{1.0f};            ///< base colour; alpha is ignored, see transparency
    glm::vec3 emissive{0.0f};         ///< light of its own, added after lighting
    float transparency = 0.0f;        ///< 0 opaque .. 1 invisible
    bool cast_shadows = true;

    /// What the renderer made of `mesh` and `material` last time, so a frame need not look
    /// the names up again; the renderer's own business.
    struct DrawCache {
        std::string mesh, material;
        bool valid = false;
        std::vector<int> meshes; ///< the renderer's mesh handles to draw, none when unknown
        glm::vec4 surface{-1.0f, 5.0f, 1.0f, -1.0f};
        glm::vec3 half_size{0.5f}; ///< the mesh's bounds around the node, in its own units
        glm::vec3 centre{0.0f};
        bool contact_shadow = false;
        // Where it stood and how it looked when last drawn: a part that has stood as it is
        // for a while joins the still scenery, merged by chunk of the town.
        bool placed = false;
        glm::mat4 world{1.0f};
        glm::vec3 normal[3]{};
        glm::vec4 sphere{0.0f};
        glm::vec3 color_seen{1.0f}, emissive_seen{0.0f};
        int still_frames = 0;
        bool changes = false; ///< it has moved or changed its look once: drawn on its own for good
    };
    DrawCache& draw_cache() { return m_cache; }

    void SetColor(std::string hex);
    void SetTransparency(float value) { transparency = value; }

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~MeshRenderer() override { leave(this); }

private:
    DrawCache m_cache;
};

/// Adds a child part with a MeshRenderer to `parent`: how models are put together in code.
Node* add_part(Node& parent, std::string name, MeshKind mesh, const glm::vec3& position, const glm::vec3& size,
               const glm::vec3& color);

} // namespace engine
