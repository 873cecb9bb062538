#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "support/engine_fixture.h"

namespace test {

/// A 12 t bus on an endless flat road, one physics step per frame.
class BusTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void steps(int n) { frames(n, engine::Time::fixed_delta); }
    /// Steps until `done` holds or `seconds` of game time pass; the seconds it took, or -1.
    template <class F> float run_until(float seconds, F done) {
        for (int i = 0; i * engine::Time::fixed_delta < seconds; ++i) {
            if (done()) return static_cast<float>(i * engine::Time::fixed_delta);
            steps(1);
        }
        return done() ? seconds : -1.0f;
    }
    /// Builds a bus with 4 or 6 wheels at the origin, facing -z.
    void make_bus(int wheel_count = 4);

    engine::Node* bus = nullptr;
    engine::RigidBody* body = nullptr;
    engine::VehicleController* controller = nullptr;
    engine::VehicleInput* input = nullptr;
};

} // namespace test
