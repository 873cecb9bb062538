// One physics step of a street: a 12 t bus on the ground and 100 traffic cars, each kinematic
// with a trigger, driven round a ring road every step. The same bodies built straight in
// Bullet give the yardstick; a second scene adds 1,000 parked cars asleep far away.
//
// Prints the medians of five repetitions and checks them against the step budget.

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "median_reporter.h"

namespace {

// Sets the number of moving cars in both streets, so the engine and the plain Bullet world carry
// the same load. The wording of the printed figures in main names 100 by hand.
constexpr int car_count = 100;
constexpr float ring_radius = 200;
constexpr float car_speed = 10; // m/s
constexpr float dt = static_cast<float>(engine::Time::fixed_delta);
// On the bus's mass of 12,000 this gives an acceleration of 2 along -Z, before friction.
const glm::vec3 bus_push{0, 0, -24000}; // keeps the bus awake, as driving would

/// Where car `i` is on the ring after `step` steps, and which way it faces.
void ring_place(int i, long step, glm::vec3& at, float& heading) {
    // Worked out afresh from the step count instead of added up, so rounding does not build up and
    // both streets get the same pose for the same step. Neighbours are 2π/100 = 0.063 rad apart,
    // about 12.6 m along the ring, and all turn at 10/200 = 0.05 rad/s.
    float angle = 2 * float(M_PI) * float(i) / car_count + car_speed / ring_radius * dt * float(step);
    // 0.75 is half the car box's height of 1.5, so its underside is level with the ground.
    at = {ring_radius * std::cos(angle), 0.75f, ring_radius * std::sin(angle)};
    // Turning +Z about Y by -angle gives (-sin, 0, cos), the direction of travel, so the 4 m side
    // of the box lies along the road. At angle 0 the car is at x = 200, unturned, moving towards
    // +Z.
    heading = -angle;
}

// --- Through the engine -------------------------------------------------------------------------

/// Drives its node round the ring road, one stretch per physics step.
class RingDriver : public engine::Component {
    BUSWAY_COMPONENT(RingDriver)
public:
    int index = 0;
    // Counted up before use, so the first hook places the car for step 1, as drive() and
    // move_cars() do.
    long step = 0;
    void on_physics_step() override {
        glm::vec3 at;
        float heading;
        ring_place(index, ++step, at, heading);
        node().set_local_position(at);
        node().set_local_rotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
    }
};

/// Pushes the bus along, as the engine's drive would.
class BusPush : public engine::Component {
    BUSWAY_COMPONENT(BusPush)
public:
    // Needs a RigidBody on the same node. The lookup is made on every step and so is part of the
    // time engine_step reports.
    void on_physics_step() override { get_component<engine::RigidBody>()->add_force(bus_push); }
};

BUSWAY_REGISTER(RingDriver) {}
BUSWAY_REGISTER(BusPush) {}

// The street built from engine nodes and components, its sizes matched by hand in BulletStreet.
// Change a shape, mass or position in one and the other must follow, or the ratio between them
// compares different scenes.
struct EngineStreet {
    engine::Engine engine;
    // Must stay below `engine`, since its initializer uses that member. The engine is given the
    // unique_ptr; this is only a borrowed pointer, as are the nodes in `cars`.
    engine::PhysicsWorld* world = engine.add_subsystem(std::make_unique<engine::PhysicsWorld>());

    std::vector<engine::Node*> cars;
    engine::RigidBody* bus_body = nullptr;
    bool by_hooks;
    // Moves on in drive() alone; with hooks each RingDriver keeps its own count.
    long steps = 0;

    /// With `by_hooks` the cars and the bus are driven by components, as in the game;
    /// without, the benchmark moves them itself, so only the physics world's step is timed.
    EngineStreet(int sleepers, bool by_hooks) : by_hooks(by_hooks) {
        engine::Scene& scene = engine.scene();
        scene.create("Ground")->add_component<engine::PlaneCollider>();

        engine::Node* bus = scene.create("Bus");
        bus->set_local_position({0, 0, 0});
        auto* body = bus->add_component<engine::RigidBody>();
        body->mass = 12000;
        // The Bullet bus has its origin at this same height of 0.8.
        body->center_of_mass = {0, 0.8f, 0};
        auto* chassis = bus->add_component<engine::BoxCollider>();
        chassis->size = {2.5f, 2.5f, 11};
        // Spans 0.5 to 3.0 in height, above the wheel centres.
        chassis->center = {0, 1.75f, 0};
        for (float x : {-1.1f, 1.1f}) {
            for (float z : {-4.0f, 4.0f}) {
                engine::Node* wheel = bus->create_child("Wheel");
                // A centre height equal to the radius of 0.5 puts the bottom of the wheel at
                // ground height.
                wheel->set_local_position({x, 0.5f, z});
                auto* w = wheel->add_component<engine::CylinderCollider>();
                w->radius = 0.5f;
                w->height = 0.3f;
                w->direction = engine::Axis::X;
            }
        }
        bus_body = body;
        if (by_hooks) bus->add_component<BusPush>();

        for (int i = 0; i < car_count; ++i) {
            engine::Node* car = scene.create("Car");
            car->set_tag("trafic");
            auto* rb = car->add_component<engine::RigidBody>();
            rb->is_kinematic = true;
            car->add_component<engine::BoxCollider>()->size = {2, 1.5f, 4};
            // The trigger sits on a child node, so it is carried along when the car's node moves.
            // It is twice the car's size on each axis.
            auto* zone = car->create_child("Zone")->add_component<engine::BoxCollider>();
            zone->size = {4, 3, 8};
            zone->is_trigger = true;
            if (by_hooks) car->add_component<RingDriver>()->index = i;
            cars.push_back(car);
        }
        for (int i = 0; i < sleepers; ++i) {
            engine::Node* parked = scene.create("Parked");
            // Rows of 40, 10 m apart: number 85 lands at x = 1050, z = 1020. The ring reaches only
            // 200 from the origin, so the moving cars never come near.
            parked->set_local_position({1000.0f + float(i % 40) * 10, 0.75f, 1000.0f + float(i / 40) * 10});
            parked->add_component<engine::RigidBody>()->is_kinematic = true;
            parked->add_component<engine::BoxCollider>()->size = {2, 1.5f, 4};
        }
        // Whole frames first: the drivers start, the parked cars fall asleep, the bus settles.
        for (int i = 0; i < 150; ++i) {
            // Without the hooks nothing else moves the cars or pushes the bus, so it is done by
            // hand before each frame.
            if (!by_hooks) drive();
            engine.frame(engine::Time::fixed_delta);
        }
    }

    // Does by hand what the RingDriver and BusPush components do, for a street built without them.
    void drive() {
        ++steps;
        for (int i = 0; i < car_count; ++i) {
            glm::vec3 at;
            float heading;
            ring_place(i, steps, at, heading);
            cars[i]->set_local_position(at);
            cars[i]->set_local_rotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
        }
        bus_body->add_force(bus_push);
    }

    // Runs one physics step without the rest of a frame. The cars are moved and the bus pushed
    // before the world steps, and both parts fall inside the time measured by the benchmark loops.
    void step() {
        // Stays set over the hooks or drive() as well as the world's step, and is cleared again at
        // the end.
        engine::Time::set_in_physics_step(true);
        if (by_hooks)
            engine.scene().physics_step_hooks();
        else
            drive();
        world->physics_step(engine::Time::fixed_delta);
        engine::Time::set_in_physics_step(false);
    }
};

// The argument is the number of parked cars. Building and settling the street happen before the
// loop and are not timed.
void engine_step(benchmark::State& state) {
    EngineStreet street(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        street.step();
}

void world_step(benchmark::State& state) {
    EngineStreet street(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        street.step();
}

// --- Straight in Bullet -------------------------------------------------------------------------

using namespace engine::physics_detail;

// The same street on Bullet alone. Member order matters: the world comes after the dispatcher,
// broadphase and solver it points to, so it is built after them and destroyed before them.
struct BulletStreet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghost_callback;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Owns the simple shapes, while bodies and the compound hold raw pointers to them. Those stay
    // valid as the vector grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> bus_shape;
    std::unique_ptr<btCollisionObject> ground;
    std::unique_ptr<btRigidBody> bus;
    std::vector<std::unique_ptr<btRigidBody>> cars;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> zones;
    std::vector<std::unique_ptr<btRigidBody>> parked;
    long steps = 0;

    explicit BulletStreet(int sleepers) {
        // Bullet records overlaps for ghost objects only with this callback in place; the zones
        // would otherwise find nothing.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_callback);
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        // Bullet then refreshes bounding boxes for active objects only, so sleeping cars are
        // passed over.
        world.setForceUpdateAllAabbs(false);

        shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(ground.get(), static_group, static_mask);

        bus_shape = std::make_unique<btCompoundShape>();
        // Bullet takes half extents: 1.25, 1.25, 5.5 stand for the engine box of 2.5, 2.5, 11.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.25f, 1.25f, 5.5f)));
        // Child positions are relative to the centre of mass, so the height is 1.75 - 0.8 = 0.95.
        // The wheels likewise get 0.5 - 0.8 = -0.3.
        bus_shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.95f, 0)),
                                 shapes.back().get());
        for (float x : {-1.1f, 1.1f}) {
            for (float z : {-4.0f, 4.0f}) {
                shapes.push_back(std::make_unique<btCylinderShapeX>(btVector3(0.15f, 0.5f, 0.5f)));
                bus_shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(x, -0.3f, z)),
                                         shapes.back().get());
            }
        }
        btVector3 inertia;
        // Has to follow the adding of the children, since the inertia is worked out from the
        // finished compound.
        bus_shape->calculateLocalInertia(12000, inertia);
        bus = std::make_unique<btRigidBody>(12000, nullptr, bus_shape.get(), inertia);
        // Lifts the origin to the centre of mass, which brings the wheel bottoms to 0.8 - 0.3 -
        // 0.5 = 0.
        bus->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)));
        world.addRigidBody(bus.get(), dynamic_group, dynamic_mask);

        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.75f, 2)));
        btCollisionShape* car_shape = shapes.back().get();
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(2, 1.5f, 4)));
        btCollisionShape* zone_shape = shapes.back().get();
        for (int i = 0; i < car_count; ++i) {
            auto car = std::make_unique<btRigidBody>(0, nullptr, car_shape);
            // Mass 0 makes Bullet mark the body static. This replaces that flag, and must come
            // before addRigidBody, which keeps static bodies off the list it updates each step.
            car->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(car.get(), kinematic_group, kinematic_mask);
            auto zone = std::make_unique<btPairCachingGhostObject>();
            zone->setCollisionShape(zone_shape);
            // Overlaps are still found, but nothing is pushed away.
            zone->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            zone->forceActivationState(DISABLE_DEACTIVATION);
            // A zone always encloses its own car, so without this the pair would be tested on
            // every step.
            zone->setIgnoreCollisionCheck(car.get(), true);
            world.addCollisionObject(zone.get(), trigger_group, trigger_mask);
            cars.push_back(std::move(car));
            zones.push_back(std::move(zone));
        }
        for (int i = 0; i < sleepers; ++i) {
            auto p = std::make_unique<btRigidBody>(0, nullptr, car_shape);
            p->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            p->setWorldTransform(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(1000.0f + float(i % 40) * 10, 0.75f, 1000.0f + float(i / 40) * 10)));
            world.addRigidBody(p.get(), kinematic_group, kinematic_mask);
            parked.push_back(std::move(p));
        }
        move_cars();
        for (auto& z : zones)
            world.updateSingleAabb(z.get());
        // As many settling steps as EngineStreet runs frames.
        for (int i = 0; i < 150; ++i)
            step();
    }

    // The bodies and shapes are declared after the world and so are freed before it. Left in, they
    // would be dangling pointers when the world's own destructor goes through its objects.
    ~BulletStreet() {
        // Out of the world in reverse order of going in, before anything is freed.
        for (auto it = parked.rbegin(); it != parked.rend(); ++it)
            world.removeRigidBody(it->get());
        // Each zone went in after its car, so it comes out first.
        for (int i = car_count - 1; i >= 0; --i) {
            world.removeCollisionObject(zones[i].get());
            world.removeRigidBody(cars[i].get());
        }
        world.removeRigidBody(bus.get());
        world.removeCollisionObject(ground.get());
    }

    void move_cars() {
        ++steps;
        for (int i = 0; i < car_count; ++i) {
            glm::vec3 at;
            float heading;
            ring_place(i, steps, at, heading);
            btTransform t(btQuaternion(btVector3(0, 1, 0), heading), btVector3(at.x, at.y, at.z));
            cars[i]->setWorldTransform(t);
            // Setting a transform does not wake a body, and Bullet ignores activate() on kinematic
            // ones unless it is forced.
            cars[i]->activate(true);
            zones[i]->setWorldTransform(t);
            world.updateSingleAabb(zones[i].get());
        }
    }

    void step() {
        move_cars();
        bus->activate(true);
        // Bullet clears forces at the end of a step, so the push is given anew each time.
        bus->applyCentralForce(btVector3(bus_push.x, bus_push.y, bus_push.z));
        // With 0 substeps Bullet takes exactly one step of length dt, with no leftover time saved
        // up or interpolated.
        world.stepSimulation(dt, 0);
    }
};

void bullet_step(benchmark::State& state) {
    BulletStreet street(static_cast<int>(state.range(0)));
    for (auto _ : state)
        street.step();
}

// The arguments become the "/0" and "/1000" endings of the names that main looks up.
void with_sleepers(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}
// "/0": the bus and the cars; "/1000": the same with 1,000 parked cars asleep far away.
BENCHMARK(engine_step)->Apply(with_sleepers);
BENCHMARK(world_step)->Apply(with_sleepers);
BENCHMARK(bullet_step)->Apply(with_sleepers);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_interleaved(argc, argv, reporter);
    auto get = [&](const std::string& name) { return reporter.get(name); };
    double engine_us = get("engine_step/0"), bullet_us = get("bullet_step/0");
    double engine_sleepers_us = get("engine_step/1000"), bullet_sleepers_us = get("bullet_step/1000");
    double world_us = get("world_step/0"), world_sleepers_us = get("world_step/1000");
    // The two medians not tested here, engine and Bullet with sleepers, only ever stand above the
    // line in a division, so no divisor can be zero.
    if (engine_us <= 0 || bullet_us <= 0 || world_us <= 0 || world_sleepers_us <= 0)
        return 0; // a filtered run
    bool ok = true;
    auto line = [&](const char* what, double value, double limit, const char* unit) {
        // `&=` does not short-circuit, so later figures are still printed after one has failed,
        // and a single failure is enough to make the exit code 1.
        ok &= bench::figure(what, value, limit, unit);
    };
    std::printf("\nmedians of 5 repetitions\n");
    // Medians are in microseconds: 500 becomes 0.5 ms, right at the limit.
    line("step: bus, 100 cars, their path movers", engine_us / 1000.0, 0.5, "ms");
    line("  against Bullet's own step of the same bodies", engine_us / bullet_us, 1.5, "x");
    // A step of 200 µs without the parked cars may take up to 220 µs with them.
    line("physics world's step with 1,000 sleepers / without", world_sleepers_us / world_us, 1.10, "x");
    // The 2,000 are a rigid body and a box collider for each of the 1,000 parked cars.
    line("  the whole step, hooks of their 2,000 components included", engine_sleepers_us / engine_us, 0,
         "x");
    line("  Bullet's own step with them as plain sleeping bodies", bullet_sleepers_us / bullet_us, 0, "x");
    return ok ? 0 : 1;
}
