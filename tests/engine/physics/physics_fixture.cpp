/*
 * Gives the physics tests a shared journal of contact hooks and a few scene builders. Each hook a
 * ContactLog hears becomes one text entry in a single list, which tests filter or count; SetUp
 * empties it before handing the engine a new physics world. A body is made by adding a RigidBody
 * to the node that box() builds.
 */
#include "physics_fixture.h"

#include <algorithm>

namespace test {

// A function static outlives each test, so entries would leak into the next one without the
// clear() in SetUp.
std::vector<std::string>& ContactLog::journal() {
    static std::vector<std::string> entries;
    return entries;
}

std::vector<std::string> ContactLog::of(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& e : journal()) {
        // Matching the dot and colon too keeps a node merely named "enter" from counting as that
        // kind.
        if (e.find("." + kind + ":") != std::string::npos) out.push_back(e);
    }
    return out;
}

int ContactLog::count(const std::string& entry) {
    return static_cast<int>(std::count(journal().begin(), journal().end(), entry));
}

void ContactLog::on_collision_enter(const engine::Collision& c) {
    last_collision = c;
    journal().push_back(node().name() + ".collision:" + (c.node() ? c.node()->name() : "?"));
}

void ContactLog::note(const char* what, engine::Collider& other) {
    journal().push_back(node().name() + "." + what + ":" + other.node().name());
}

BUSWAY_REGISTER(ContactLog) {}

void PhysicsTest::SetUp() {
    EngineTest::SetUp();
    ContactLog::journal().clear();
    // The engine takes ownership; m_world only borrows the pointer.
    m_world = engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
}

engine::Node* PhysicsTest::box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                               bool trigger) {
    engine::Node* n = scene().create(name);
    n->set_local_position(position);
    auto* c = n->add_component<engine::BoxCollider>();
    c->size = size;
    c->is_trigger = trigger;
    return n;
}

engine::RigidBody* PhysicsTest::body(const std::string& name, const glm::vec3& position,
                                     const glm::vec3& size, float mass, bool kinematic) {
    auto* rb = box(name, position, size)->add_component<engine::RigidBody>();
    rb->mass = mass;
    rb->is_kinematic = kinematic;
    return rb;
}

engine::Node* PhysicsTest::ground() {
    engine::Node* n = scene().create("Ground");
    n->add_component<engine::PlaneCollider>();
    return n;
}

} // namespace test
