/*
 * Prepares the engine for road-world tests and builds the nodes they share. SetUp adds the
 * subsystems and resets static state, load() and the node helpers then fill the scene, and lines()
 * reads back what was logged.
 */
#include "world_fixture.h"

#include <algorithm>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/controller.h"
#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/state/door_events.h"

namespace test {

// The base call comes first because it creates the engine that the subsystems are added to. The
// caches, the time scale and DoorEvents::door are static and outlive a single engine, so they are
// reset for each test.
void WorldTest::SetUp() {
    EngineTest::SetUp();
    engine::Log::set_stderr(false);
    engine::Time::set_scale(1);
    engine::Templates::clear_cache();
    engine::AnimatorController::clear_cache();
    engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    game::DoorEvents::door.clear();
}

// The engine and its scene go first, so the door events are cleared after the last node that could
// use them.
void WorldTest::TearDown() {
    EngineTest::TearDown();
    game::DoorEvents::door.clear();
    engine::Time::set_scale(1);
}

void WorldTest::load(const nlohmann::json& nodes) {
    std::string error;
    // The nodes go through text so that they take the parser's own path. On a parse error the
    // ASSERT leaves only load(), with nothing added, and the calling test runs on.
    auto bp = engine::Blueprint::parse_scene(nlohmann::json{{"name", "world"}, {"nodes", nodes}}.dump(),
                                             "world test scene", error);
    ASSERT_TRUE(bp) << error;
    scene().add_roots(bp->build());
}

engine::Node* WorldTest::at(const std::string& path) {
    return scene().find_path(path);
}

engine::Node* WorldTest::bus(const glm::vec3& position) {
    engine::Node* n = scene().create("Bus");
    n->set_tag("Player");
    n->set_local_position(position);
    n->add_component<engine::BoxCollider>()->size = {2.5f, 3.0f, 10.0f};
    auto* rb = n->add_component<engine::RigidBody>();
    rb->mass = 12000;
    rb->is_kinematic = true;
    return n;
}

engine::Node* WorldTest::wall(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
    engine::Node* n = scene().create(name);
    n->set_local_position(position);
    n->add_component<engine::BoxCollider>()->size = size;
    return n;
}

std::vector<std::string> WorldTest::lines(const std::vector<std::string>& except) {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::captured()) {
        if (std::find(except.begin(), except.end(), l.text) == except.end()) out.push_back(l.text);
    }
    return out;
}

} // namespace test
