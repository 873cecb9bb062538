#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace test {

/// Writes each contact hook it hears to a shared journal as "<node>.<hook>:<other node>".
class ContactLog : public engine::Component {
    BUSWAY_COMPONENT(ContactLog)
public:
    static std::vector<std::string>& journal();
    /// Entries of one kind ("enter", "stay", "exit", "collision"), in order.
    static std::vector<std::string> of(const std::string& kind);
    static int count(const std::string& entry);

    /// The last collision this log heard.
    engine::Collision last_collision;

    void on_trigger_enter(engine::Collider& other) override { note("enter", other); }
    void on_trigger_stay(engine::Collider& other) override { note("stay", other); }
    void on_trigger_exit(engine::Collider& other) override { note("exit", other); }
    void on_collision_enter(const engine::Collision& c) override;

private:
    void note(const char* what, engine::Collider& other);
};

/// A fresh engine with a physics world. Each frame is one physics step long, so steps(n)
/// runs exactly n steps.
class PhysicsTest : public EngineTest {
protected:
    void SetUp() override;

    engine::PhysicsWorld& world() { return *m_world; }
    void steps(int n) { frames(n, engine::Time::fixed_delta); }

    /// A root node at `position` with a box collider of `size`.
    engine::Node* box(const std::string& name, const glm::vec3& position,
                      const glm::vec3& size = glm::vec3(1), bool trigger = false);
    /// The same with a rigid body of `mass` (kinematic when asked).
    engine::RigidBody* body(const std::string& name, const glm::vec3& position,
                            const glm::vec3& size = glm::vec3(1), float mass = 1, bool kinematic = false);
    /// Endless ground at height 0.
    engine::Node* ground();

private:
    engine::PhysicsWorld* m_world = nullptr;
};

} // namespace test
