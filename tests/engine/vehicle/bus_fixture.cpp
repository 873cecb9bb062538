/*
 * Builds a drivable bus from engine components on flat ground for the vehicle tests, and puts
 * shared input state back around each one. Setup adds the input and physics subsystems and the
 * ground before the bus, because building it already runs physics steps to let it settle.
 */
#include "bus_fixture.h"

#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"

namespace test {

void BusTest::SetUp() {
    EngineTest::SetUp();
    engine::Input::reset();
    engine::VehicleInput::set_mode(engine::MobileInputMode::TouchButtons);
    engine::VehicleController::set_speed_unit(engine::SpeedUnit::Kmh);
    engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
    engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    scene().create("Ground")->add_component<engine::PlaneCollider>();
    make_bus();
}

void BusTest::TearDown() {
    // Input state and the speed unit are static, so a test that switches to mph would otherwise
    // leak into the next one.
    engine::Input::reset();
    engine::VehicleController::set_speed_unit(engine::SpeedUnit::Kmh);
    EngineTest::TearDown();
}

void BusTest::make_bus(int wheel_count) {
    if (bus) {
        // Rebuilding replaces all four member pointers, so copies taken earlier refer to the old
        // bus.
        engine::destroy(bus);
        frames(1);
    }
    bus = scene().create(wheel_count == 6 ? "Bus6" : "Bus");
    bus->set_local_position({0, 0.05f, 0});
    body = bus->add_component<engine::RigidBody>();
    body->mass = 12000;
    body->center_of_mass = {0, 0.7f, 0};
    auto* box = bus->add_component<engine::BoxCollider>();
    box->size = {2.5f, 2.6f, 11.0f};
    box->center = {0, 1.6f, 0};
    // Axle positions run front to rear: forward is -z, so row 0 at -3.8 is the front.
    const float zs4[] = {-3.8f, 3.4f};
    const float zs6[] = {-3.8f, 2.6f, 4.0f};
    const float* zs = wheel_count == 6 ? zs6 : zs4;
    int rows = wheel_count == 6 ? 3 : 2;
    for (int r = 0; r < rows; ++r) {
        for (float x : {-1.1f, 1.1f}) {
            engine::Node* w = bus->create_child("Wheel" + std::to_string(r) + (x < 0 ? "L" : "R"));
            w->set_local_position({x, 0.5f, zs[r]});
        }
    }
    controller = bus->add_component<engine::VehicleController>();
    input = bus->add_component<engine::VehicleInput>();
    // Let it settle on its springs.
    steps(60);
}

} // namespace test
