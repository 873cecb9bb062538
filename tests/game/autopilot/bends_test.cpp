#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/autopilot/level_run.h"
#include "support/gameplay_fixture.h"

namespace {

// Through the tightest bends of the town (30 m on the centre line) a twelve-metre bus sweeps
// a band wider than its lane. Driven by the autopilot, every bus keeps all of its body on the
// asphalt, off the kerb outside a left bend where its long front swings out and off the kerb
// inside a right bend where its rear cuts in, and leans no more than 1.2 m over the centre line.

using Bends = test::GameplayTest;

constexpr float k_road_half = 4.5f; // the asphalt's edge from the centre line
constexpr float k_over_centre = 1.2f; // how far the body may lean over the centre line
constexpr int k_coach = 1;            // the longest bus

struct Bend {
    int mode, level;
    const char* name;
    glm::vec2 centre;  // of the bend's circle
    float radius;      // the centre line's
    bool left;
    glm::vec2 from, to; // where the centre line enters and leaves it
    double seconds;     // game seconds of play that take every bus well past it
    bool every_bus;     // each bus, or the longest alone
};

/// True when `p` lies in the bend's sector, between the rays through its two ends.
bool in_sector(const Bend& b, const glm::vec2& p) {
    auto cross = [](glm::vec2 a, glm::vec2 c) { return a.x * c.y - a.y * c.x; };
    const glm::vec2 a = b.from - b.centre, c = b.to - b.centre, q = p - b.centre;
    const float turn = cross(a, c);
    return cross(a, q) * turn >= 0 && cross(q, c) * turn >= 0;
}

TEST_F(Bends, EveryBusKeepsItsBodyOnItsOwnSideThroughATightBend) {
    const Bend bends[] = {
        {2, 3, "challenge 3's opening bend (left)", {-30, -120}, 30, true, {0, -120}, {-30, -150}, 45, true},
        {2, 1, "challenge 1's first bend (right)", {30, -200}, 30, false, {0, -200}, {30, -230}, 75, false},
    };
    for (const Bend& bend : bends) {
        for (int run_number = bend.every_bus ? 0 : 3; run_number < 5; ++run_number) {
            // Each bus as the autopilot steers it (or only the coach, the longest), then the
            // coach by key presses alone, each 0.2 s late, as a person drives.
            const bool keys = run_number == 4;
            const int bus = keys || !bend.every_bus ? k_coach : run_number;
            SCOPED_TRACE(std::string(bend.name) + ", bus " + std::to_string(bus) + (keys ? " with keys" : ""));
            game::autopilot::LevelRunSettings settings;
            settings.bus = bus;
            settings.keys = keys;
            settings.max_game_seconds = bend.seconds;
            float nearest = 1e9f, furthest = 0; // the body's outline from the bend's centre
            int frames = 0;
            bool through = false; // out of the bend at its far end
            settings.each_frame = [&] {
                const engine::Node* b = engine::Scene::find_with_tag("Player");
                if (!b) return;
                const glm::vec3 c = b->world_position();
                if (!in_sector(bend, {c.x, c.z})) {
                    if (frames > 0 && glm::distance(glm::vec2(c.x, c.z), bend.to) < 15.0f) through = true;
                    return;
                }
                ++frames;
                const auto* body = b->get_component<engine::BoxCollider>();
                ASSERT_TRUE(body);
                const glm::vec3 half = 0.5f * body->size;
                for (float t = 0; t <= 1.0f + 1e-4f; t += 0.05f) {
                    for (float side : {-1.0f, 1.0f}) {
                        for (const glm::vec3& local :
                             {glm::vec3(side * half.x, 0, body->center.z - half.z + 2 * half.z * t),
                              glm::vec3(side * half.x * (2 * t - 1), 0, body->center.z + side * half.z)}) {
                            const glm::vec3 p = b->transform_point(local);
                            const float r = glm::length(glm::vec2(p.x, p.z) - bend.centre);
                            nearest = std::min(nearest, r);
                            furthest = std::max(furthest, r);
                        }
                    }
                }
            };
            game::autopilot::play_level(engine(), m_gameplay, bend.mode, bend.level, settings);
            ASSERT_TRUE(through && frames > 60) << "the bus never came through";
            const float kerb = bend.left ? furthest - bend.radius : bend.radius - nearest;
            const float over_centre = bend.left ? bend.radius - nearest : furthest - bend.radius;
            EXPECT_LE(kerb, k_road_half) << "over the kerb";
            EXPECT_LT(over_centre, k_over_centre) << "into the other lane";
        }
    }
}

} // namespace
