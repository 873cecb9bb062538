#pragma once

// A bus built from the game's own template on an endless flat road, one physics step per
// frame: how the buses players drive behave, with their real tuning.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/cab/cab_instruments.h"
#include "support/engine_fixture.h"

namespace test {

class BusModels : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine::Input::reset();
        engine::VehicleInput::set_mode(engine::MobileInputMode::TouchButtons);
        engine::VehicleController::set_speed_unit(engine::SpeedUnit::Kmh);
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        scene().create("Ground")->add_component<engine::PlaneCollider>();
    }
    void TearDown() override {
        engine::Input::reset();
        game::HR_ExtraComponentHandling::instance = nullptr;
        EngineTest::TearDown();
    }

    void steps(int n) { frames(n, engine::Time::fixed_delta); }
    /// Steps until `done` holds; the game seconds it took, or -1 after `seconds`.
    template <class F> float run_until(float seconds, F done) {
        for (int i = 0; i * engine::Time::fixed_delta < seconds; ++i) {
            if (done()) return static_cast<float>(i * engine::Time::fixed_delta);
            steps(1);
        }
        return -1.0f;
    }

    /// The bus of that template standing still on the road at the origin, facing -z.
    engine::Node* place(const std::string& name) {
        engine::Node* bus = engine::Templates::instantiate(name);
        EXPECT_NE(bus, nullptr) << name << ": " << last_log();
        if (!bus) return nullptr;
        bus->set_local_position({0, 0.05f, 0});
        bus->set_active(true);
        m_input = bus->get_component<engine::VehicleInput>();
        m_input->read_devices = false;
        m_controller = bus->get_component<engine::VehicleController>();
        steps(60); // settle on the springs
        return bus;
    }
    static std::string last_log() {
        return engine::Log::captured().empty() ? std::string("no log") : engine::Log::captured().back().text;
    }

    engine::VehicleInput* m_input = nullptr;
    engine::VehicleController* m_controller = nullptr;
};

} // namespace test
