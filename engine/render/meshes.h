#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// The primitive shapes every model is built from. Each fits in a unit box centred on its
/// node (a capsule is two units tall, as colliders expect), so a node's scale is its size.
enum class MeshKind { Box, Plane, Cylinder, Sphere, Capsule, Cone, Quad };
inline constexpr int mesh_kind_count = 7;

/// "box", "plane", ... as scene files write them.
const char* to_string(MeshKind kind);
std::optional<MeshKind> mesh_kind_from_string(std::string_view name);

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color{1.0f}; ///< a model's colour times its baked occlusion, alpha where it takes a tint; white on primitives
};

/// A primitive's triangles on the CPU side, counter-clockwise seen from outside.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// How finely the round primitives are cut: fine for what is near, coarse for what shows
/// only a few pixels across (the box, plane and quad are the same at both).
enum class MeshDetail { Fine, Coarse };
inline constexpr int mesh_detail_count = 2;

/// Builds the triangles of a primitive. Plane: 1×1 in XZ facing +Y; quad: 1×1 in XY
/// facing +Z; cylinder and cone: radius 0.5 along Y; sphere: radius 0.5.
MeshData build_mesh(MeshKind kind, MeshDetail detail = MeshDetail::Fine);

/// The faces of the unit box, one bit each, to be or'd together.
namespace box_faces {
inline constexpr unsigned plus_z = 1, minus_z = 2, plus_x = 4, minus_x = 8, plus_y = 16, minus_y = 32, all = 63;
}
/// Only the chosen faces of the box: from outside a box shows at most three, so a box
/// drawn with just those costs half its triangles or less.
MeshData build_box_faces(unsigned faces);

} // namespace engine
