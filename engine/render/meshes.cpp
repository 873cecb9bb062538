/*
 * Generates the built-in primitives as vertices and indices, centred on the origin. Flat shapes
 * are made of quads, while round ones spin a profile about Y and add discs where an end is open.
 * The helpers append to the same MeshData and offset their indices by the vertices already there,
 * so pieces can be combined in any order. Triangles wind counter-clockwise seen from the side
 * their normal faces.
 */
#include "engine/render/meshes.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Indexed by the MeshKind value, so the names must stay in the enum's order; an entry left out
// would be a null pointer.
constexpr std::array<const char*, mesh_kind_count> kind_names = {"box",     "plane", "cylinder", "sphere",
                                                                 "capsule", "cone",  "quad"};
// Around the round primitives' axis, and from pole to pole of a sphere, per detail.
struct Cuts {
    int segments;
    int sphere_steps;
    int capsule_steps; // each half sphere
};
// A fine sphere comes to 21 × 13 = 273 vertices, a coarse one to 9 × 7 = 63.
constexpr Cuts fine_cuts{20, 12, 5};
constexpr Cuts coarse_cuts{8, 6, 3};

void add_quad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v) {
    // The normal is u × v, so swapping the two edges turns the quad to face the other way. Each
    // quad has its own four vertices, which keeps the edges of a box sharp.
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n, {0, 0}});
    m.vertices.push_back({origin + u, n, {1, 0}});
    m.vertices.push_back({origin + u + v, n, {1, 1}});
    m.vertices.push_back({origin + v, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}


// A surface of revolution about Y from a profile of (radius, y) points, bottom to top, with
// smooth normals taken from the profile's slope; `normals` gives them per point.
void add_lathe(MeshData& m, int segments, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals) {
    // Needs at least two profile points, since the texture's v divides by rows - 1, and a normal
    // for each point. The profile must run upwards, or the triangles would face inwards.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rows = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The last column repeats the first one's position with u = 1 instead of 0; sharing the
        // vertices would squeeze the whole texture backwards into the final strip.
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * static_cast<float>(s) / segments;
            glm::vec3 dir(std::sin(a), 0, std::cos(a));
            glm::vec3 p = dir * profile[r].x + glm::vec3(0, profile[r].y, 0);
            glm::vec3 n = glm::normalize(dir * normals[r].x + glm::vec3(0, normals[r].y, 0));
            m.vertices.push_back({p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)}});
        }
    }
    const auto cuts = static_cast<std::uint32_t>(segments);
    const std::uint32_t ring = cuts + 1;
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t s = 0; s < cuts; ++s) {
            // `a` is the lower corner and `b` the one above it, a ring further on. With 8 segments
            // a ring is 9 vertices, so r = 1, s = 2 gives a = base + 11 and b = base + 20. Where a
            // row has radius 0, one triangle of each pair has no area.
            std::uint32_t a = base + r * ring + s, b = a + ring;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// A flat disc at height y facing up or down.
void add_cap(MeshData& m, int segments, float y, float radius, bool up) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    // The rim has its own vertices even where a side wall already ends there, because the cap's
    // normal is vertical and sharing would round off the edge.
    for (int s = 0; s <= segments; ++s) {
        float a = glm::two_pi<float>() * static_cast<float>(s) / segments;
        m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, n,
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = centre + 1 + s;
        // Angles run from +Z towards +X, which is counter-clockwise seen from above; the downward
        // cap swaps the two rim vertices to face below.
        if (up) m.indices.insert(m.indices.end(), {centre, a, a + 1});
        else m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
}

// Points of a half circle of `radius` centred at height `centre_y`, from the pole
// `from_angle` (radians from the equator) to `to_angle`.
void add_arc(std::vector<glm::vec2>& profile, std::vector<glm::vec2>& normals, float radius, float centre_y,
             float from_angle, float to_angle, int steps) {
    // Both ends are included, giving steps + 1 points. The unit vector at each angle is at once
    // the offset from the centre and the surface normal.
    for (int i = 0; i <= steps; ++i) {
        float a = from_angle + (to_angle - from_angle) * static_cast<float>(i) / steps;
        glm::vec2 n(std::cos(a), std::sin(a));
        profile.push_back({radius * n.x, centre_y + radius * n.y});
        normals.push_back(n);
    }
}

} // namespace

// Each bit of `faces` adds one side, and 0 gives an empty mesh. All six make 24 vertices and 36
// indices.
MeshData build_box_faces(unsigned faces) {
    MeshData m;
    const float h = 0.5f;
    if (faces & box_faces::plus_z) add_quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});
    if (faces & box_faces::minus_z) add_quad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0});
    if (faces & box_faces::plus_x) add_quad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0});
    if (faces & box_faces::minus_x) add_quad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0});
    if (faces & box_faces::plus_y) add_quad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1});
    if (faces & box_faces::minus_y) add_quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});
    return m;
}

const char* to_string(MeshKind kind) { return kind_names[static_cast<int>(kind)]; }

// The match is exact and case-sensitive: "box" is found, while "Box" or a model's name gives
// nullopt.
std::optional<MeshKind> mesh_kind_from_string(std::string_view name) {
    for (int i = 0; i < mesh_kind_count; ++i) {
        if (name == kind_names[i]) return static_cast<MeshKind>(i);
    }
    return std::nullopt;
}

MeshData build_mesh(MeshKind kind, MeshDetail detail) {
    MeshData m;
    // Detail only changes the round kinds; box, plane and quad come out the same at either level.
    const Cuts& cuts = detail == MeshDetail::Fine ? fine_cuts : coarse_cuts;
    const int segments = cuts.segments;
    const float half_pi = glm::half_pi<float>();
    switch (kind) {
    case MeshKind::Box: return build_box_faces(box_faces::all);
    // X crossed with -Z is +Y, so the plane faces up, whereas the quad below stands upright and
    // faces +Z.
    case MeshKind::Plane: add_quad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}); break;
    case MeshKind::Quad: add_quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}); break;
    case MeshKind::Cylinder:
        // Two rows are enough for a straight wall, and both have level normals; the caps are added
        // apart from it.
        add_lathe(m, segments, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}});
        add_cap(m, segments, 0.5f, 0.5f, true);
        add_cap(m, segments, -0.5f, 0.5f, false);
        break;
    case MeshKind::Cone: {
        // The side's normal leans up by the slope: radius 0.5 over height 1.
        glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
        // The side runs along (-0.5, 1), and its dot product with (1, 0.5) is 0, so the normal is
        // perpendicular to it. The top radius is 0, so only the base needs a cap.
        add_lathe(m, segments, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n});
        add_cap(m, segments, -0.5f, 0.5f, false);
        break;
    }
    case MeshKind::Sphere: {
        std::vector<glm::vec2> profile, normals;
        add_arc(profile, normals, 0.5f, 0.0f, -half_pi, half_pi, cuts.sphere_steps);
        add_lathe(m, segments, profile, normals);
        break;
    }
    case MeshKind::Capsule: {
        std::vector<glm::vec2> profile, normals;
        add_arc(profile, normals, 0.5f, -0.5f, -half_pi, 0.0f, cuts.capsule_steps);
        // The first arc ends at radius 0.5, y = -0.5 and this one starts at radius 0.5, y = 0.5,
        // both with level normals. The lathe joins those two rows into the straight wall, so the
        // capsule runs from y = -1 to 1 without a separate cylinder.
        add_arc(profile, normals, 0.5f, 0.5f, 0.0f, half_pi, cuts.capsule_steps);
        add_lathe(m, segments, profile, normals);
        break;
    }
    }
    return m;
}

} // namespace engine
