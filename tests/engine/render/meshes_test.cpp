#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/render/meshes.h"

namespace {

using engine::MeshKind;

// Every primitive at both cuts: unit normals, triangles facing the way their normals point,
// and the size promised (so a node's scale is the part's size); the coarse cut of a round
// one has far fewer triangles.
TEST(Meshes, EveryPrimitiveIsWellFormed) {
    struct Case {
        MeshKind kind;
        glm::vec3 extent; // max - min of the vertices
        bool closed;      // every triangle faces away from the centre
    };
    const Case cases[] = {
        {MeshKind::Box, {1, 1, 1}, true},      {MeshKind::Sphere, {1, 1, 1}, true},
        {MeshKind::Cylinder, {1, 1, 1}, true}, {MeshKind::Cone, {1, 1, 1}, true},
        {MeshKind::Capsule, {1, 2, 1}, true},  {MeshKind::Plane, {1, 0, 1}, false},
        {MeshKind::Quad, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        for (auto detail : {engine::MeshDetail::Fine, engine::MeshDetail::Coarse}) {
            SCOPED_TRACE(std::string(engine::to_string(c.kind)) + (detail == engine::MeshDetail::Fine ? " fine" : " coarse"));
            engine::MeshData m = engine::build_mesh(c.kind, detail);
            const bool round = c.kind != MeshKind::Box && c.kind != MeshKind::Plane && c.kind != MeshKind::Quad;
            if (detail == engine::MeshDetail::Coarse) {
                EXPECT_LE(m.indices.size() * (round ? 2 : 1), engine::build_mesh(c.kind).indices.size());
            }
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            EXPECT_NEAR(glm::distance(hi - lo, c.extent), 0.0f, 1e-3f);
            int wrong = 0;
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(m.indices[i + 2], m.vertices.size());
                const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
                glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
                if (glm::length(face) < 1e-6f) continue; // a sliver at a pole
                glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
                // Counter-clockwise seen from outside: the face normal agrees with the vertex
                // normals, and on closed shapes points away from the middle.
                wrong += glm::dot(face, a.normal + b.normal + d.normal) <= 0;
                if (c.closed) wrong += glm::dot(face, centre) < -1e-6f;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(Meshes, NamesGoBothWays) {
    for (int k = 0; k < engine::mesh_kind_count; ++k) {
        auto kind = static_cast<MeshKind>(k);
        EXPECT_EQ(engine::mesh_kind_from_string(engine::to_string(kind)), kind);
    }
    EXPECT_FALSE(engine::mesh_kind_from_string("Box"));
    EXPECT_FALSE(engine::mesh_kind_from_string(""));
}

} // namespace
