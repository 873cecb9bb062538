#pragma once

// What tells the figures waiting at a station apart, read off the built nodes: the mesh and
// colour of their hair, their top and what they wear below, and their build.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/passenger_controller.h"

namespace test {

using Look = std::vector<std::string>;

inline Look passenger_look(engine::Node* figure) {
    auto dress = [figure](const char* path) {
        engine::Node* n = figure->find_path(std::string("Body/") + path);
        auto* r = n ? n->get_component<engine::MeshRenderer>() : nullptr;
        if (!r) return std::string("missing ") + path;
        char colour[64];
        std::snprintf(colour, sizeof colour, " %.2f %.2f %.2f", r->color.r, r->color.g, r->color.b);
        return r->mesh + colour;
    };
    const glm::vec3 build = figure->find_child("Body")->local_scale();
    return {dress("Hips/Spine/Chest/Neck/Head/HairMesh"), dress("Hips/Spine/Chest/ChestMesh"), dress("Hips/HipsMesh"),
            std::to_string(build.x) + " " + std::to_string(build.y)};
}

/// The looks of each group of a station's "passengers" node, group by group.
inline std::vector<std::vector<Look>> group_looks(engine::Node* groups) {
    std::vector<std::vector<Look>> out;
    for (std::size_t g = 0; g < groups->child_count(); ++g) {
        out.emplace_back();
        for (std::size_t i = 0; i < groups->child(g)->child_count(); ++i) {
            engine::Node* figure = groups->child(g)->child(i);
            if (figure->get_component<game::PassengerController>()) out.back().push_back(passenger_look(figure));
        }
    }
    return out;
}

/// How many of the parts of a look two figures differ in.
inline int parts_apart(const Look& a, const Look& b) {
    int differ = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) differ += a[k] != b[k];
    return differ;
}

/// Any two figures of one group (of at least `least` figures) differ in at least two parts,
/// and every part is there.
inline void expect_no_two_alike(const std::vector<Look>& group, std::size_t least = 3) {
    ASSERT_GE(group.size(), least);
    for (std::size_t a = 0; a < group.size(); ++a) {
        for (const std::string& piece : group[a]) EXPECT_EQ(piece.find("missing"), std::string::npos) << piece;
        for (std::size_t b = a + 1; b < group.size(); ++b)
            EXPECT_GE(parts_apart(group[a], group[b]), 2) << "figures " << a << " and " << b;
    }
}

} // namespace test
