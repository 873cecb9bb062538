// What a physics step costs with the player's bus and the road's traffic: the bus on its
// raycast vehicle and 100 kinematic cars, each with a trigger, driven round by path movers.
// The same bodies in a bare Bullet world, stepped by hand in the same run, are the yardstick.
// A third case adds 1,000 parked vehicles (kinematic, asleep, far from everything).

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "median_reporter.h"

namespace {

// Both worlds build this many cars on the same 10 by 10 grid, so the two timings compare like with
// like.
constexpr int traffic = 100;
// Shared by both worlds. Forward is negative z, which is why the bare vehicle marks wheels with z
// below 0 as front wheels.
constexpr float wheel_x = 1.1f, front_z = -3.8f, rear_z = 3.4f;

// Serves for the driven bus and for the parked ones. With `controlled` false it stops after the
// body, box and four wheel nodes, so the caller gets no VehicleInput to set a throttle on.
engine::Node* make_bus(engine::Scene& scene, const std::string& name, const glm::vec3& at, bool kinematic,
                       bool controlled = true) {
    engine::Node* bus = scene.create(name);
    bus->set_local_position(at);
    auto* body = bus->add_component<engine::RigidBody>();
    body->mass = 12000;
    body->center_of_mass = {0, 0.7f, 0};
    body->is_kinematic = kinematic;
    auto* box = bus->add_component<engine::BoxCollider>();
    box->size = {2.5f, 2.6f, 11.0f};
    box->center = {0, 1.6f, 0};
    for (float z : {front_z, rear_z})
        for (float x : {-wheel_x, wheel_x}) bus->create_child("Wheel")->set_local_position({x, 0.5f, z});
    if (!controlled) return bus;
    bus->add_component<engine::VehicleController>();
    bus->add_component<engine::VehicleInput>()->read_devices = false;
    return bus;
}

/// The engine's world: ground, the bus at full throttle and the traffic on ring routes.
struct EngineRoad {
    engine::Engine eng;
    // Everything here, the warm-up frames included, runs before the benchmark loop starts and so
    // stays out of the timing.
    EngineRoad(int parked, bool controlled) {
        eng.add_subsystem(std::make_unique<engine::PhysicsWorld>());
        eng.scene().create("Ground")->add_component<engine::PlaneCollider>();
        engine::Node* bus = make_bus(eng.scene(), "Bus", {0, 0.05f, 0}, false);
        bus->get_component<engine::VehicleInput>()->forward_throttle = 1;
        for (int i = 0; i < traffic; ++i) {
            engine::Node* route = eng.scene().create("Route");
            // Integer division picks the row: car 37 gets column 7 and row 3, so its ring is
            // centred on x 310, z 150. Rings of radius 12 on centres 40 apart leave 16 between
            // neighbours, more than two 6 by 12 trigger boxes can span at any angle.
            route->set_local_position({(i % 10) * 40.0f + 30, 0, (i / 10) * 40.0f + 30});
            for (int p = 0; p < 8; ++p) {
                // Eight points 45 degrees apart; p = 2 gives a quarter turn, at x 0, z 12 from the
                // route's centre.
                float a = 6.2831853f * static_cast<float>(p) / 8.0f;
                route->create_child("Point")->set_local_position(glm::vec3(std::cos(a) * 12.0f, 0.8f, std::sin(a) * 12.0f));
            }
            route->add_component<engine::WaypointPath>()->loop = true;
            engine::Node* car = eng.scene().create("Car");
            auto* body = car->add_component<engine::RigidBody>();
            body->is_kinematic = true;
            car->add_component<engine::BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
            auto* volume = car->create_child("Volume")->add_component<engine::BoxCollider>();
            volume->size = {6, 3, 12};
            volume->is_trigger = true;
            auto* mover = car->add_component<engine::PathMover>();
            mover->path = route;
            mover->speed = 10;
            mover->loop = true;
            mover->snap_to_start = true;
        }
        // Rows of 40, spaced 30 apart. The last of 1,000 (i = 999) stands at x -830, z -1280,
        // still far from the bus at the origin and the traffic at positive x.
        for (int i = 0; i < parked; ++i)
            make_bus(eng.scene(), "Parked", {(i % 40) * 30.0f - 2000, 0.6f, (i / 40) * 30.0f - 2000}, true, controlled);
        for (int i = 0; i < 100; ++i) eng.frame(engine::Time::fixed_delta);
    }
};

// The first argument is the number of parked vehicles, the second whether they carry a controller
// and input. The difference between the two 1,000 runs is thus the cost of those components.
void BM_EngineStep(benchmark::State& state) {
    EngineRoad road(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) road.eng.frame(engine::Time::fixed_delta); // one physics step a frame
    state.SetLabel(std::to_string(state.range(0)) + (state.range(1) ? " parked vehicles" : " parked bodies alone"));
}
// Parked vehicles with their controllers, and the same bodies without them.
BENCHMARK(BM_EngineStep)
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

/// The same bodies straight on Bullet: no components, no node sync, no contact hooks.
struct BareRoad {
    // Declaration order matters: the world keeps pointers to the dispatcher, broadphase, solver
    // and configuration, so they must be built before it and outlive it. The shapes likewise come
    // before the objects that use them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghosts;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    // Bullet takes half extents, so 1.25, 1.3, 5.5 is the engine bus box of 2.5, 2.6, 11. The car
    // and volume boxes are halved in the same way.
    btBoxShape bus_box{btVector3(1.25f, 1.3f, 5.5f)};
    btCompoundShape bus_shape;
    btBoxShape car_box{btVector3(0.9f, 0.75f, 2.1f)};
    btBoxShape volume_box{btVector3(3, 1.5f, 6)};
    // Owns every collision object; `cars` and `volumes` only borrow pointers into it, in matching
    // order, so that step() can index both by car number.
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> cars;
    std::vector<btPairCachingGhostObject*> volumes;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float t = 0;

    explicit BareRoad(int parked) {
        // Pair-caching ghost objects learn of their overlaps through this callback, so it has to
        // be in place before the volumes are added.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghosts);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes bounding boxes for active objects only, and sleeping parked bodies
        // are passed over.
        world.setForceUpdateAllAabbs(false);
        auto ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&plane);
        // The last two arguments are group and mask, and a pair needs both sides to accept it.
        // Ground (2, 1) meets only the bus (1, 15); cars (4, 9) meet the bus and volumes; volumes
        // (8, 5) meet the bus and cars, but not each other.
        world.addCollisionObject(ground.get(), 2, 1);
        objects.push_back(std::move(ground));

        // A Bullet body's origin is its centre of mass, so the box centre at 1.6 less the centre
        // of mass at 0.7 gives 0.9.
        bus_shape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0)), &bus_box);
        btVector3 inertia;
        bus_shape.calculateLocalInertia(12000, inertia);
        auto bus = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(12000, nullptr, &bus_shape, inertia));
        // The engine bus starts at height 0.05; adding the 0.7 to its centre of mass gives 0.75.
        bus->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.75f, 0)));
        world.addRigidBody(bus.get(), 1, 15);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_maxSuspensionForce = 1e6f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, bus.get(), raycaster.get());
        // The wheel node at 0.5 lies 0.2 below the centre of mass, and the mount sits one rest
        // length of 0.35 above that. Front wheels are added first, so indices 2 and 3 are the rear
        // pair that step() drives.
        for (float z : {front_z, rear_z})
            for (float x : {-wheel_x, wheel_x})
                vehicle->addWheel(btVector3(x, -0.2f + 0.35f, z), btVector3(0, -1, 0), btVector3(1, 0, 0), 0.35f, 0.5f,
                                  tuning, z < 0);
        // As an action the vehicle is updated inside stepSimulation, with no call of its own in
        // step().
        world.addAction(vehicle.get());
        objects.push_back(std::move(bus));

        for (int i = 0; i < traffic; ++i) {
            auto car = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &car_box));
            // A body of mass 0 is built static. Replacing that flag before addRigidBody makes the
            // world register it as a moving kinematic body.
            car->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the cars from falling asleep, which would stop the world from refreshing their
            // bounding boxes as they move.
            car->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(car.get(), 4, 9);
            cars.push_back(car.get());
            objects.push_back(std::move(car));
            auto volume = std::make_unique<btPairCachingGhostObject>();
            volume->setCollisionShape(&volume_box);
            volume->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(volume.get(), 8, 5);
            volumes.push_back(volume.get());
            objects.push_back(std::move(volume));
        }
        // Parked vehicles as kinematic bodies out of everyone's way, left to sleep.
        for (int i = 0; i < parked; ++i) {
            auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &bus_shape));
            body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                btVector3((i % 40) * 30.0f - 2000, 0.6f, (i / 40) * 30.0f - 2000)));
            world.addRigidBody(body.get(), 4, 9);
            objects.push_back(std::move(body));
        }
        // At 0.02 s each, these are two simulated seconds of warm-up before any timing.
        for (int i = 0; i < 100; ++i) step();
    }
    // The vehicle and objects are declared after the world and so die before it. Taking them out
    // first keeps the world from holding pointers to freed objects in its own destructor.
    ~BareRoad() {
        world.removeAction(vehicle.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void step() {
        t += 0.02f;
        for (int i = 0; i < traffic; ++i) {
            // Speed 10 over radius 12 is the angular speed, about 0.83 radians a second or 7.5 s a
            // lap. Adding i puts the cars at different points of their rings.
            float a = t * 10 / 12.0f + static_cast<float>(i);
            btVector3 centre((i % 10) * 40.0f + 30, 0.8f, (i / 10) * 40.0f + 30);
            // Turning by -a about y lays the body's z axis along the tangent: at a = 0 the car is
            // at +x from the centre, moving and facing along +z.
            btTransform at(btQuaternion(btVector3(0, 1, 0), -a), centre + btVector3(std::cos(a), 0, std::sin(a)) * 12);
            cars[static_cast<std::size_t>(i)]->setWorldTransform(at);
            volumes[static_cast<std::size_t>(i)]->setWorldTransform(at);
            // Brings the ghost's broadphase box to its new place before the step looks for pairs.
            world.updateSingleAabb(volumes[static_cast<std::size_t>(i)]);
        }
        for (int w = 2; w < 4; ++w) vehicle->applyEngineForce(10000, w);
        // Zero substeps makes Bullet take exactly one step of the given length, with no time
        // carried over or interpolated.
        world.stepSimulation(0.02f, 0);
    }
};

void BM_BulletStep(benchmark::State& state) {
    BareRoad road(static_cast<int>(state.range(0)));
    for (auto _ : state) road.step();
    state.SetLabel(std::to_string(state.range(0)) + " parked vehicles");
}
BENCHMARK(BM_BulletStep)->Arg(0)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_interleaved(argc, argv, reporter);
    // These names are the function name and its arguments joined by slashes, so they have to
    // change together with the BENCHMARK registrations.
    double engine = reporter.get("BM_EngineStep/0/1"), parked = reporter.get("BM_EngineStep/1000/1");
    double bodies = reporter.get("BM_EngineStep/1000/0");
    double bullet = reporter.get("BM_BulletStep/0"), bullet_parked = reporter.get("BM_BulletStep/1000");
    if (engine <= 0 || parked <= 0 || bodies <= 0 || bullet <= 0 || bullet_parked <= 0) return 0; // filtered
    bool ok = true;
    std::printf("\nmedians of 5 repetitions\n");
    // Medians are in microseconds, so 400 is shown as 0.4 ms against the limit of 0.5. `&=` does
    // not short-circuit, so later figures are still printed after one fails.
    ok &= bench::figure("step: the bus on its raycast vehicle, 100 cars on path movers", engine / 1000.0, 0.5, "ms");
    ok &= bench::figure("  against Bullet's own step of the same bodies", engine / bullet, 1.5, "x");
    ok &= bench::figure("step with 1,000 parked vehicles (controller, input) / without", parked / engine, 1.10, "x");
    // The result is dropped here and on the next figure, so these two inform without affecting the
    // exit code.
    bench::figure("  with their bodies alone / without", bodies / engine, 0, "x");
    bench::figure("  Bullet's own step with them as sleeping bodies / without", bullet_parked / bullet, 0, "x");
    return ok ? 0 : 1;
}
