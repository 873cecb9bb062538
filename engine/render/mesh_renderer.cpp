/*
 * Holds the MeshRenderer code that needs more than a plain assignment: parsing a colour from text,
 * building a child part in code, and registering fields and operations by name. Both SetColor and
 * add_part write an alpha of 1, as opacity is governed by `transparency`.
 */
#include "engine/render/mesh_renderer.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

void MeshRenderer::SetColor(std::string hex) {
    // "#rrggbb" or "rrggbb"; anything else is logged and leaves the colour as it was.
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    char* end = nullptr;
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // Both tests are needed: "fff" parses but is too short, while "12345g" has the right length
    // but parsing stops at the g.
    if (hex.size() != 6 || *end != '\0') {
        Log::error("render: " + node().path() + "#MeshRenderer: SetColor needs \"#rrggbb\", got \"" + hex + "\"");
        return;
    }
    // Red sits in the top byte: "ff8000" gives 255, 128 and 0, which become 1.0, about 0.502 and
    // 0.0.
    color = glm::vec4(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f);
}

Node* add_part(Node& parent, std::string name, MeshKind mesh, const glm::vec3& position, const glm::vec3& size,
               const glm::vec3& color) {
    Node* part = parent.create_child(std::move(name));
    part->set_local_position(position);
    // The primitives are mostly one unit across, so the scale acts as the size. A capsule is two
    // units tall, so a y of 1 makes it 2 high.
    part->set_local_scale(size);
    auto* r = part->add_component<MeshRenderer>();
    r->mesh = to_string(mesh);
    r->color = glm::vec4(color, 1.0f);
    return part;
}

BUSWAY_REGISTER(MeshRenderer) {
    type.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("transparency", &MeshRenderer::transparency)
        .field("cast_shadows", &MeshRenderer::cast_shadows)
        .op("SetColor", &MeshRenderer::SetColor)
        .op("SetTransparency", &MeshRenderer::SetTransparency);
}

} // namespace engine
