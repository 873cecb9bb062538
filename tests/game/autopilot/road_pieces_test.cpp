#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/autopilot/level_run.h"
#include "support/gameplay_fixture.h"

namespace {

// The bus driven through a road piece by the autopilot keeps all of itself on the asphalt
// (no wheel over a kerb, no side over a pavement) and clear of the piece's signal poles,
// with every bus, and with the longest driven by key presses as a person would.

using RoadPieces = test::GameplayTest;

constexpr int k_longest_bus = 1;

/// A stretch of asphalt: a unit box scaled to its size, from the world into its own space.
struct Asphalt {
    glm::mat4 to_local;
};

/// It holds `p` when the point's local x and z lie within half a unit.
bool over(const Asphalt& box, const glm::vec3& p) {
    const glm::vec4 local = box.to_local * glm::vec4(p, 1.0f);
    return std::abs(local.x) <= 0.501f && std::abs(local.z) <= 0.501f;
}

void walk(engine::Node& n, const std::function<void(engine::Node&)>& f) {
    f(n);
    for (std::size_t i = 0; i < n.child_count(); ++i) walk(*n.child(i), f);
}

struct Watch {
    std::vector<Asphalt> asphalt;       // the level's road about the piece (it stays where it is)
    std::vector<engine::Node*> posts;   // the piece's solid poles
    glm::vec2 lo{1e9f}, hi{-1e9f};      // the piece's ground, where the bus is watched
    int frames = 0, off_road = 0, near_post = 0;
    float length = 0; // the bus's body, front to back
    std::string first_off;
};

Watch watch_piece(engine::Node& level, engine::Node& piece) {
    Watch w;
    // The piece's ground: round the middles of its own stretches of road.
    walk(piece, [&](engine::Node& n) {
        if (n.name() == "Post" && n.active_in_hierarchy()) w.posts.push_back(&n);
        if (!n.compare_tag("road") && !n.compare_tag("oneway")) return;
        const glm::vec3 p = n.world_position();
        w.lo = glm::min(w.lo, glm::vec2(p.x, p.z) - 5.0f);
        w.hi = glm::max(w.hi, glm::vec2(p.x, p.z) + 5.0f);
    });
    // Every stretch of the level's road that reaches into it, or near enough for a bus's
    // corner to stand on it while its middle is inside.
    walk(level, [&](engine::Node& n) {
        if (!n.active_in_hierarchy() || !(n.compare_tag("road") || n.compare_tag("oneway"))) return;
        const glm::vec3 p = n.world_position();
        const float reach = 0.5f * glm::length(n.world_scale()) + 10.0f;
        if (p.x + reach < w.lo.x || p.x - reach > w.hi.x || p.z + reach < w.lo.y || p.z - reach > w.hi.y) return;
        w.asphalt.push_back({glm::inverse(n.world_matrix())});
    });
    return w;
}

void look_at_bus(Watch& w, const engine::Node& bus) {
    const glm::vec3 c = bus.world_position();
    if (c.x < w.lo.x || c.x > w.hi.x || c.z < w.lo.y || c.z > w.hi.y) return;
    ++w.frames;
    const auto* body = bus.get_component<engine::BoxCollider>();
    ASSERT_TRUE(body);
    const glm::vec3 half = 0.5f * body->size;
    w.length = body->size.z;
    // Points every half metre round the body's outline at the height of the road.
    bool off = false;
    for (float t = 0; t <= 1.0f + 1e-4f && !off; t += 0.5f / (2 * half.z)) {
        for (float side : {-1.0f, 1.0f}) {
            for (const glm::vec3& local : {glm::vec3(side * half.x, 0, body->center.z - half.z + 2 * half.z * t),
                                           glm::vec3(side * half.x * (2 * t - 1), 0, body->center.z + side * half.z)}) {
                glm::vec3 p = bus.transform_point(local);
                p.y = 0;
                const bool on = std::any_of(w.asphalt.begin(), w.asphalt.end(),
                                            [&](const Asphalt& a) { return over(a, p); });
                if (!on && !off) {
                    off = true;
                    if (w.first_off.empty())
                        w.first_off = "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") with the bus at (" +
                                      std::to_string(c.x) + ", " + std::to_string(c.z) + ")";
                }
            }
        }
    }
    w.off_road += off;
    for (engine::Node* post : w.posts) {
        const glm::vec3 q = bus.inverse_transform_point(post->world_position()) - body->center;
        if (std::abs(q.x) < half.x + 0.3f && std::abs(q.z) < half.z + 0.3f) {
            ++w.near_post;
            break;
        }
    }
}

TEST_F(RoadPieces, EveryBusKeepsToTheAsphaltAndClearOfThePoles) {
    struct Case {
        int mode, level;
        const char* piece; // under the level's "Roads"
        bool poles;        // signal poles the bus passes close by
    } cases[] = {
        {1, 2, "RightTurn2", true},
        {1, 10, "Dual28", false},
        {2, 3, "RightTurn29", true}, // the T-junction, with cars on the side road
    };
    for (const Case& c : cases) {
        for (int run_number = 0; run_number < 5; ++run_number) {
            // Each bus steered as the autopilot means it, then the longest (the coach, 11 m)
            // by key presses alone, each 0.2 s late, as a person drives.
            const bool keys = run_number == 4;
            const int bus = keys ? k_longest_bus : run_number;
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) + " bus " +
                         std::to_string(bus) + (keys ? " with keys: " : ": ") + c.piece);
            game::autopilot::LevelRunSettings settings;
            settings.bus = bus;
            settings.keys = keys;
            Watch w;
            settings.prepare = [&] {
                const std::string path = std::string(c.mode == 1 ? "/EasyLevels/EasyLevel" : "/ChallengeLevels/ChallengeLevel") +
                                         std::to_string(c.level);
                engine::Node* level = engine::Scene::current().find_path(path);
                ASSERT_TRUE(level);
                engine::Node* piece = level->find_path(std::string("Roads/") + c.piece);
                ASSERT_TRUE(piece) << path << "/Roads/" << c.piece;
                w = watch_piece(*level, *piece);
            };
            settings.each_frame = [&] {
                if (engine::Node* bus_node = engine::Scene::find_with_tag("Player")) look_at_bus(w, *bus_node);
            };
            engine::Log::clear_capture();
            auto run = game::autopilot::play_level(engine(), m_gameplay, c.mode, c.level, settings);
            // Nothing solid touched anywhere on the way: no kerbside pole, tree, sign or barrier.
            const auto& lines = engine::Log::captured();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) {
                return l.text.rfind("result: ", 0) == 0 && l.text.find("(knocks 0,") != std::string::npos;
            }));
            EXPECT_EQ(run.outcome, "won") << run.reason;
            EXPECT_GT(w.frames, 100) << "the bus never came through";
            EXPECT_EQ(!w.posts.empty(), c.poles);
            if (keys) {
                EXPECT_GE(w.length, 11.0f - 1e-3f) << "the longest bus is no longer number " << k_longest_bus;
            }
            EXPECT_EQ(w.off_road, 0) << "first off the asphalt at " << w.first_off;
            EXPECT_EQ(w.near_post, 0);
        }
    }
}

} // namespace
