#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "support/engine_fixture.h"

using engine::NavAgent;
using glm::vec3;

namespace test {

/// Flat ground with its top at height 0, and a kerb-high platform (top at 0.3) over
/// x = 5 to 10.
class GroundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        block("Ground", vec3(0, -0.5f, 0), vec3(100, 1, 100));
        block("Platform", vec3(7.5f, 0.15f, 0), vec3(5, 0.3f, 10));
    }
    void block(const char* name, vec3 at, vec3 size) {
        engine::Node* n = scene().create(name);
        n->set_local_position(at);
        n->add_component<engine::BoxCollider>()->size = size;
    }
    /// A car whose origin rides 0.5 above its wheels, with a body, a low skirt under the
    /// origin and a trigger volume around it, all of them its own colliders.
    NavAgent* car(vec3 at) {
        engine::Node* n = scene().create("Car");
        n->set_local_position(at);
        n->add_component<engine::BoxCollider>()->size = vec3(1, 0.6f, 2);
        auto* volume = n->add_component<engine::BoxCollider>();
        volume->size = vec3(4, 3, 6);
        volume->is_trigger = true;
        engine::Node* skirt = n->create_child("Skirt");
        skirt->set_local_position(vec3(0, -0.35f, 0));
        skirt->add_component<engine::BoxCollider>()->size = vec3(1, 0.1f, 2);
        auto* a = n->add_component<NavAgent>();
        a->speed = 4;
        a->acceleration = 0;
        return a;
    }
};

TEST_F(GroundTest, AnAgentKeepsItsHeightAboveTheGroundUpAndDownAKerb) {
    struct Case {
        const char* name;
        vec3 from;
        float to_x;
        float expected_y;
        bool follow;
    };
    const Case cases[] = {
        {"on the flat", vec3(0, 0.5f, 0), -3, 0.5f, true},
        {"up onto the platform", vec3(0, 0.5f, 0), 8, 0.8f, true},
        {"down off it", vec3(7, 0.8f, 0), 0, 0.5f, true},
        {"not following the ground", vec3(0, 0.5f, 0), 8, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent* a = car(c.from);
        a->follow_ground = c.follow;
        a->set_destination(vec3(c.to_x, 0, 0));
        frames(180);
        EXPECT_TRUE(a->has_arrived());
        EXPECT_NEAR(a->node().world_position().x, c.to_x, 1e-3f);
        EXPECT_NEAR(a->node().world_position().y, c.expected_y, 1e-3f);
        engine::destroy(&a->node());
        frames(1);
    }
}

} // namespace test
