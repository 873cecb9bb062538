#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/model_detail.h"
#include "render_fixture.h"

namespace {

using engine::MeshData;
using engine::MeshKind;
using engine::ModelPart;
using engine::ModelSection;
using engine::Vertex;

std::size_t triangles(const ModelPart& p) {
    std::size_t n = 0;
    for (const ModelSection& s : p.sections) n += s.mesh.indices.size() / 3;
    return n;
}

// A primitive's triangles moved by `at` and scaled by `size`, all in one colour.
MeshData shape(MeshKind kind, const glm::vec3& at, const glm::vec3& size, const glm::vec4& colour) {
    MeshData m = engine::build_mesh(kind);
    for (Vertex& v : m.vertices) {
        v.position = at + v.position * size;
        v.normal = glm::normalize(v.normal / size);
        v.color = colour;
    }
    return m;
}

void append(MeshData& to, const MeshData& from) {
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (std::uint32_t i : from.indices) to.indices.push_back(base + i);
}

ModelPart part_of(std::vector<MeshData> meshes, int image = -1) {
    ModelPart p;
    p.name = "Piece";
    bool first = true;
    for (MeshData& m : meshes) {
        for (const Vertex& v : m.vertices) {
            p.min = first ? v.position : glm::min(p.min, v.position);
            p.max = first ? v.position : glm::max(p.max, v.position);
            first = false;
        }
        p.sections.push_back({std::move(m), image});
    }
    return p;
}

// What every far copy must keep of its part, whatever the simplifier made of it: the same
// sections and pictures, far fewer triangles, the same size (a pole or an arm that went
// missing would shrink it), and faces that still face out with their corners' normals.
void expect_sound_copy(const ModelPart& part, const ModelPart& far, float error) {
    ASSERT_EQ(far.sections.size(), part.sections.size());
    EXPECT_EQ(far.name, part.name + "_far");
    EXPECT_LE(triangles(far) * 10, triangles(part) * 7);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < far.sections.size(); ++i) {
        const MeshData& m = far.sections[i].mesh;
        EXPECT_EQ(far.sections[i].image, part.sections[i].image);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                            c = m.vertices[m.indices[t + 2]].position;
            const glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 0.0f) << "a degenerate triangle " << t / 3;
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_GT(glm::dot(m.vertices[m.indices[t + k]].normal, face), 0.0f) << "triangle " << t / 3 << " faces in";
        }
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    const float size = glm::length(part.max - part.min);
    const float slack = 2.0f * error * size;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], part.min[axis], slack) << "axis " << axis;
        EXPECT_NEAR(hi[axis], part.max[axis], slack) << "axis " << axis;
    }
}

TEST(FarCopies, EveryCommittedPartWithoutOneGetsASoundCopyOrNone) {
    int made = 0;
    for (const std::string& name : engine::Models::available()) {
        const engine::Model* model = engine::Models::get(name);
        ASSERT_NE(model, nullptr) << name;
        for (const ModelPart& part : model->parts) {
            if (part.name.ends_with("_far") || model->part(part.name + "_far")) continue;
            SCOPED_TRACE(name + "/" + part.name);
            const auto far = engine::make_far_copy(part);
            if (!far) continue;
            ++made;
            expect_sound_copy(part, *far, engine::far_copy_error);
        }
    }
    // The street furniture has no copies of its own: the poles and signals along every road
    // are what these are for.
    EXPECT_GE(made, 10);
    for (const char* part : {"StreetLight", "SignalPost", "Shelter"}) {
        SCOPED_TRACE(part);
        const ModelPart* p = engine::Models::get("Furniture")->part(part);
        ASSERT_NE(p, nullptr);
        const auto far = engine::make_far_copy(*p);
        ASSERT_TRUE(far.has_value());
        EXPECT_LE(triangles(*far) * 3, triangles(*p)) << "a third or less of " << triangles(*p);
    }
}

// A finely cut red ball with two thin boards, white and black, a centimetre behind it and
// behind each other: no piece may take another's colour, each triangle of the copy keeps one
// colour at all three corners.
TEST(FarCopies, NeighbouringPiecesKeepTheirOwnColours) {
    const glm::vec4 red(1, 0, 0, 1), white(1, 1, 1, 1);
    MeshData mesh = shape(MeshKind::Sphere, {0, 1, 0}, glm::vec3(2.0f), red);
    append(mesh, shape(MeshKind::Box, {0, 1, -1.02f}, {1.6f, 1.6f, 0.02f}, white));
    append(mesh, shape(MeshKind::Box, {0, 1, -1.05f}, {1.5f, 1.5f, 0.02f}, glm::vec4(0, 0, 0, 1)));
    const ModelPart part = part_of({mesh});
    const auto far = engine::make_far_copy(part);
    ASSERT_TRUE(far.has_value());
    expect_sound_copy(part, *far, engine::far_copy_error);
    const MeshData& m = far->sections[0].mesh;
    int boards = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec4 c = m.vertices[m.indices[t]].color;
        EXPECT_EQ(m.vertices[m.indices[t + 1]].color, c) << "triangle " << t / 3;
        EXPECT_EQ(m.vertices[m.indices[t + 2]].color, c) << "triangle " << t / 3;
        if (c != red) ++boards;
    }
    // Thinner than the bound, each board may become a sheet, but both broad faces of both stay.
    EXPECT_GE(boards, 2 * 4);
}

// What gets no copy: too few triangles to pay for one, shapes as plain as they can be, and a
// section with a picture, which is kept as it is beside one that is simplified.
TEST(FarCopies, PartsThatWouldGainLittleGetNoneAndPicturesAreKept) {
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1);
    std::vector<MeshData> boxes;
    for (int i = 0; i < 8; ++i) boxes.push_back(shape(MeshKind::Box, {i * 2.0f, 0, 0}, glm::vec3(1.0f), grey));
    struct Case {
        const char* what;
        ModelPart part;
    };
    const Case none[] = {
        {"one box, too few triangles to pay for a copy", part_of({shape(MeshKind::Box, {}, glm::vec3(1.0f), grey)})},
        {"eight boxes, as plain as they can be", part_of(boxes)},
        {"a fine ball with a picture", part_of({shape(MeshKind::Sphere, {}, glm::vec3(1.0f), grey)}, 0)},
    };
    for (const Case& c : none) EXPECT_FALSE(engine::make_far_copy(c.part).has_value()) << c.what;

    ModelPart mixed = part_of({shape(MeshKind::Sphere, {}, glm::vec3(2.0f), grey)});
    mixed.sections.push_back({shape(MeshKind::Sphere, {3, 0, 0}, glm::vec3(2.0f), grey), 0});
    mixed.max.x = 4.0f;
    const auto far = engine::make_far_copy(mixed);
    ASSERT_TRUE(far.has_value());
    EXPECT_LT(far->sections[0].mesh.indices.size(), mixed.sections[0].mesh.indices.size());
    EXPECT_EQ(far->sections[1].mesh.indices, mixed.sections[1].mesh.indices);
    EXPECT_EQ(far->sections[1].image, 0);
}

using test::RenderTest;

// A part the model brings no far copy of takes the one made for it once it shows small, and
// a yet coarser one when it shows only a few pixels across: three signal posts down a road,
// a hundred, twenty-five and five pixels in radius.
TEST_F(RenderTest, APartWithoutAFarCopyOfItsOwnDrawsMadeOnesFromAfar) {
    const ModelPart* post = engine::Models::get("Furniture")->part("SignalPost");
    ASSERT_NE(post, nullptr);
    const auto far = engine::make_far_copy(*post);
    ASSERT_TRUE(far.has_value());
    const auto distant = engine::make_far_copy(*far, engine::distant_copy_error);
    ASSERT_TRUE(distant.has_value());
    EXPECT_LT(triangles(*distant), triangles(*far));

    engine::Camera* eye = camera({0, 0, 0}, {0, 0, -1});
    eye->far_clip = 5000.0f;
    const engine::View view = eye->make_view(width, height);
    const float pixels_per_metre = view.projection[1][1] * 0.5f * static_cast<float>(height);
    const glm::vec3 centre = (post->min + post->max) * 0.5f;
    const float radius = glm::length(post->max - post->min) * 0.5f;
    for (float radius_px : {100.0f, 25.0f, 5.0f}) {
        engine::Node* n = scene().create("post");
        n->set_local_position(glm::vec3(0, 0, -radius * pixels_per_metre / radius_px) - centre);
        n->add_component<engine::MeshRenderer>()->mesh = "Furniture/SignalPost";
    }
    frame();
    EXPECT_EQ(render().stats().instances, 3);
    EXPECT_EQ(render().stats().coarse, 2);
    EXPECT_EQ(render().stats().triangles,
              static_cast<long long>(triangles(*post) + triangles(*far) + triangles(*distant)));
}

} // namespace
