#include "engine/render/model_detail.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <meshoptimizer.h>

namespace engine {

namespace {

// A part under this many triangles is cheap already; a copy that keeps more than this share
// of them is not worth its second mesh.
constexpr std::size_t k_fewest_triangles = 64;
constexpr float k_most_kept = 0.7f;
// Simplification stops at the error bound long before this: it only says "as few as may be".
constexpr std::size_t k_target_divisor = 10;

std::size_t triangles_of(const ModelPart& part) {
    std::size_t n = 0;
    for (const ModelSection& s : part.sections) n += s.mesh.indices.size() / 3;
    return n;
}

// The representative of `i` among joined sets, halving the path on the way.
std::uint32_t root_of(std::vector<std::uint32_t>& parent, std::uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// One closed piece of a section (triangles joined through shared corners) with fewer
// triangles, within `error` metres: `shell` holds its corners as joined vertex indices. The
// piece as it was when simplifying cannot stay within the bound; nothing when the whole piece
// is smaller than the bound.
std::vector<std::uint32_t> fewer_in_shell(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& shell,
                                          float error) {
    // The piece's own vertices, so the simplifier measures against the piece's own size.
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> original, local(shell.size());
    std::vector<std::int64_t> local_of(vertices.size(), -1);
    for (std::size_t i = 0; i < shell.size(); ++i) {
        std::int64_t& l = local_of[shell[i]];
        if (l < 0) {
            l = static_cast<std::int64_t>(positions.size());
            positions.push_back(vertices[shell[i]].position);
            original.push_back(shell[i]);
        }
        local[i] = static_cast<std::uint32_t>(l);
    }
    const float size = meshopt_simplifyScale(&positions[0].x, positions.size(), sizeof(glm::vec3));
    if (size <= 0.0f) return {};
    const float relative = error / size;
    const std::size_t target = std::max<std::size_t>(3, shell.size() / k_target_divisor / 3 * 3);
    std::vector<std::uint32_t> kept(local.size());
    kept.resize(meshopt_simplify(kept.data(), local.data(), local.size(), &positions[0].x, positions.size(),
                                 sizeof(glm::vec3), target, relative, 0, nullptr));
    if (kept.size() >= local.size()) {
        // Collapsing edges one by one is refused on our small bevelled shapes (it would fold
        // their thin faces over): then the corners are merged on a grid, one as coarse as
        // twice the bound, and the result kept only if its measured error is within it.
        kept.resize(local.size());
        float measured = 0.0f;
        kept.resize(meshopt_simplifySloppy(kept.data(), local.data(), local.size(), &positions[0].x, positions.size(),
                                           sizeof(glm::vec3), target, 2.0f * relative, &measured));
        if (measured > relative && relative < 1.0f) return shell;
    }
    for (std::uint32_t& k : kept) k = original[k];
    return kept;
}

// The section's triangles with fewer of them, within `error` metres, piece by piece (merging
// across pieces would blend a thin board's colour into the one behind it); empty when
// nothing could be taken away.
std::vector<std::uint32_t> simplified(const MeshData& mesh, float error) {
    const auto& vertices = mesh.vertices;
    const auto& indices = mesh.indices;
    // Flat faces split their corners into one vertex per face: joined by position first, or
    // every edge would be a seam the simplifier must keep, and no piece would hold together.
    std::vector<std::uint32_t> joined(indices.size());
    meshopt_generateShadowIndexBuffer(joined.data(), indices.data(), indices.size(), vertices.data(), vertices.size(),
                                      sizeof(glm::vec3), sizeof(Vertex));
    std::vector<std::uint32_t> parent(vertices.size());
    for (std::uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
    for (std::size_t t = 0; t + 2 < joined.size(); t += 3) {
        const std::uint32_t a = root_of(parent, joined[t]);
        for (int c = 1; c < 3; ++c) parent[root_of(parent, joined[t + static_cast<std::size_t>(c)])] = a;
    }
    std::vector<std::vector<std::uint32_t>> shells;
    std::vector<std::int64_t> shell_of(vertices.size(), -1);
    for (std::size_t t = 0; t + 2 < joined.size(); t += 3) {
        std::int64_t& s = shell_of[root_of(parent, joined[t])];
        if (s < 0) {
            s = static_cast<std::int64_t>(shells.size());
            shells.emplace_back();
        }
        auto& shell = shells[static_cast<std::size_t>(s)];
        shell.insert(shell.end(), joined.begin() + static_cast<std::ptrdiff_t>(t),
                     joined.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    std::vector<std::uint32_t> kept;
    for (const auto& shell : shells) {
        const auto fewer = fewer_in_shell(vertices, shell, error);
        kept.insert(kept.end(), fewer.begin(), fewer.end());
    }
    if (kept.size() >= indices.size()) return {};
    // Every original corner standing where a joined vertex stands.
    std::vector<std::vector<std::uint32_t>> corners(vertices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        auto& list = corners[joined[i]];
        if (std::find(list.begin(), list.end(), indices[i]) == list.end()) list.push_back(indices[i]);
    }
    // Each corner of a kept triangle takes the original vertex whose normal is nearest the
    // triangle's own: a flat face keeps its normal and colour, a smooth surface its normals.
    // A triangle no corner's normal agrees with was folded over by the merging (it would
    // show its back, lit from behind) and is left out.
    std::vector<std::uint32_t> out;
    out.reserve(kept.size());
    for (std::size_t t = 0; t + 2 < kept.size(); t += 3) {
        const glm::vec3 a = vertices[kept[t]].position;
        const glm::vec3 n = glm::cross(vertices[kept[t + 1]].position - a, vertices[kept[t + 2]].position - a);
        if (glm::dot(n, n) <= 0.0f) continue;
        const glm::vec3 facing = glm::normalize(n);
        std::uint32_t picked[3];
        bool agrees = true;
        for (int c = 0; c < 3 && agrees; ++c) {
            const auto& list = corners[kept[t + static_cast<std::size_t>(c)]];
            float best_dot = -2.0f;
            for (std::uint32_t v : list) {
                const float d = glm::dot(vertices[v].normal, facing);
                if (d > best_dot) {
                    best_dot = d;
                    picked[c] = v;
                }
            }
            agrees = best_dot > 0.0f;
        }
        if (agrees) out.insert(out.end(), std::begin(picked), std::end(picked));
    }
    return out;
}

} // namespace

void order_for_drawing(MeshData& mesh) {
    // Triangles in the order the vertex cache likes, then vertices in the order they are used
    // (those no triangle uses are dropped).
    auto& idx = mesh.indices;
    meshopt_optimizeVertexCache(idx.data(), idx.data(), idx.size(), mesh.vertices.size());
    std::vector<Vertex> ordered(mesh.vertices.size());
    const std::size_t used = meshopt_optimizeVertexFetch(ordered.data(), idx.data(), idx.size(), mesh.vertices.data(),
                                                         mesh.vertices.size(), sizeof(Vertex));
    ordered.resize(used);
    mesh.vertices = std::move(ordered);
}

std::optional<ModelPart> make_far_copy(const ModelPart& part, float relative_error) {
    const std::size_t before = triangles_of(part);
    if (before < k_fewest_triangles) return std::nullopt;
    const glm::vec3 size = part.max - part.min;
    const float part_size = std::max({size.x, size.y, size.z});
    if (part_size <= 0.0f) return std::nullopt;
    ModelPart far = part;
    far.name = part.name + "_far";
    for (ModelSection& s : far.sections) {
        if (s.image >= 0 || s.mesh.indices.size() < 6) continue;
        std::vector<std::uint32_t> fewer = simplified(s.mesh, relative_error * part_size);
        if (fewer.empty()) continue;
        s.mesh.indices = std::move(fewer);
        order_for_drawing(s.mesh);
    }
    const std::size_t after = triangles_of(far);
    if (static_cast<float>(after) > k_most_kept * static_cast<float>(before)) return std::nullopt;
    return far;
}

} // namespace engine
