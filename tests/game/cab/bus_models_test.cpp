// The four bus models as the game builds them from their templates: each drives on a flat
// road the way the selection's bars say it does, and the heavy ones stay upright in turns.
// BUSWAY_BUS_FIGURES=1 prints each bus's measured figures.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/blueprint.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/cab/cab_instruments.h"
#include "game/cab/cab_view.h"

#include "bus_model_fixture.h"

namespace {

using engine::Node;
using test::BusModels;

const std::vector<std::string> models = {"Bus", "Coach", "SchoolBus", "DoubleDecker"};

/// What the bus selection shows for each bus, read from its scene file.
struct Bars {
    std::vector<float> speed, engine, steer, power;
};

Bars selection_bars() {
    std::string error;
    auto scene = engine::Blueprint::load_scene(engine::Assets::scenes() / "VehicleSelection.json", error);
    if (!scene) {
        ADD_FAILURE() << error;
        return {};
    }
    // The figures may sit in a template the scene places: read the scene as it loads.
    for (const auto& node : scene->root().children)
        for (const auto& c : node.components)
            if (c.type->name() == "vehicleSelection")
                return {c.fields["SpeedBarValue"].get<std::vector<float>>(),
                        c.fields["EngineBarValue"].get<std::vector<float>>(),
                        c.fields["SteerBarValue"].get<std::vector<float>>(),
                        c.fields["PowerBarValue"].get<std::vector<float>>()};
    ADD_FAILURE() << "the selection scene has no vehicleSelection";
    return {};
}

/// Bus indices from the largest value to the smallest.
template <class T> std::vector<int> ranked(const std::vector<T>& values) {
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[a] > values[b]; });
    return order;
}


TEST_F(BusModels, EachModelIsAWholeBusWithItsDoorOnTheRightNearTheFront) {
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        Node* bus = place(name);
        ASSERT_NE(bus, nullptr);
        // All wheels carry the bus once it has settled: none floats or sinks through.
        EXPECT_EQ(m_controller->wheels_on_ground(),
                  static_cast<int>(bus->find_child("Wheels")->child_count()));
        EXPECT_LT(std::abs(m_controller->speed_kmh()), 0.5f);

        const Node* door = bus->find_path("Doors/FrontDoor");
        ASSERT_NE(door, nullptr);
        auto* box = bus->get_component<engine::BoxCollider>();
        const float front = box->center.z - box->size.z / 2;
        EXPECT_GT(door->local_position().x, 1.0f);
        EXPECT_LT(door->local_position().z, front + 0.4f * box->size.z) << "door too far back";

        // The door camera, the cab view, then points to follow; the cab at the driver's seat.
        const Node* campos = bus->find_child("campos");
        ASSERT_NE(campos, nullptr);
        ASSERT_GE(campos->child_count(), 3u);
        EXPECT_NE(campos->child(0)->get_component<engine::Camera>(), nullptr);
        EXPECT_NE(campos->child(1)->get_component<game::CabView>(), nullptr);
        const Node* cab = bus->find_child("DriverCab");
        ASSERT_NE(cab, nullptr);
        EXPECT_LT(cab->local_position().x, 0.0f) << "the driver sits on the left";
        EXPECT_NEAR(glm::distance(campos->child(1)->world_position(), cab->world_position()), 1.4f, 0.2f)
            << "the cab eye is not at the driver's head";
        // The cab's dashboard reads this bus's controller.
        auto* dash = cab->get_component<game::HR_ExtraComponentHandling>();
        ASSERT_NE(dash, nullptr);
        EXPECT_EQ(dash->playerHandler.get(), m_controller);
        for (const char* child : {"passengers", "backlights", "carsignals/LeftLamp", "carsignals/RightLamp"})
            EXPECT_NE(bus->find_path(child), nullptr) << child;
        engine::destroy(bus);
        frames(1);
    }
}

// One bus's figures on the flat road.
struct Figures {
    float top_kmh = 0;     ///< the steady speed at full throttle
    float to_30 = 0;       ///< seconds from standing to 30 km/h
    float stop_m = 0;      ///< metres to stand still from 50 km/h on the brake pedal
    float brake_per_t = 0; ///< the brake's pull per tonne of bus
};

TEST_F(BusModels, EachBusDrivesAsItsBarsSay) {
    std::vector<Figures> figures;
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        Node* bus = place(name);
        ASSERT_NE(bus, nullptr);
        Figures f;
        m_input->forward_throttle = 1;
        f.to_30 = run_until(30, [&] { return m_controller->speed_kmh() >= 30; });
        ASSERT_GT(f.to_30, 0) << "never reached 30 km/h";
        // Top speed: full throttle until a further 2 s adds less than 0.2 km/h.
        float before = -1;
        for (int i = 0; i < 60 && m_controller->speed_kmh() - before > 0.2f; ++i) {
            before = m_controller->speed_kmh();
            steps(100);
        }
        f.top_kmh = m_controller->speed_kmh();
        EXPECT_NEAR(f.top_kmh, m_controller->top_speed, 0.1f * m_controller->top_speed)
            << "the bus does not reach the top speed it is tuned to";
        // Down to 50, then the brake pedal (the reverse input while rolling forward).
        m_input->forward_throttle = 0;
        m_input->reverse_throttle = 1;
        ASSERT_GT(run_until(60, [&] { return m_controller->speed_kmh() <= 50; }), -0.5f);
        const glm::vec3 from = bus->world_position();
        ASSERT_GT(run_until(20, [&] { return m_controller->speed_kmh() <= 0.5f; }), 0) << "never stopped";
        f.stop_m = glm::distance(bus->world_position(), from);
        f.brake_per_t =
            m_controller->service_brake_force / bus->get_component<engine::RigidBody>()->mass * 1000;
        // Braking to a stop keeps the bus straight and upright.
        EXPECT_GT(bus->up().y, 0.99f);
        figures.push_back(f);
        engine::destroy(bus);
        frames(1);
    }
    ASSERT_EQ(figures.size(), models.size());
    if (std::getenv("BUSWAY_BUS_FIGURES"))
        for (std::size_t i = 0; i < models.size(); ++i)
            std::printf("%-13s top %6.1f km/h  0-30 %5.2f s  50-0 %5.1f m\n", models[i].c_str(),
                        figures[i].top_kmh, figures[i].to_30, figures[i].stop_m);

    const Bars bars = selection_bars();
    ASSERT_EQ(bars.speed.size(), models.size());
    std::vector<float> top, quickness, stopping, brake;
    for (const Figures& f : figures) {
        top.push_back(f.top_kmh);
        quickness.push_back(-f.to_30);
        stopping.push_back(-f.stop_m);
        brake.push_back(f.brake_per_t);
    }
    // The faster bar is the faster bus; the fuller power bar gets to 30 sooner.
    EXPECT_EQ(ranked(top), ranked(bars.speed));
    EXPECT_EQ(ranked(quickness), ranked(bars.power));
    // The bus with the stronger brake for its weight stops shorter.
    EXPECT_EQ(ranked(stopping), ranked(brake));
    // And the four really differ: no two share a top speed or a start.
    for (std::size_t a = 0; a < figures.size(); ++a)
        for (std::size_t b = a + 1; b < figures.size(); ++b) {
            EXPECT_GT(std::abs(figures[a].top_kmh - figures[b].top_kmh), 3.0f)
                << models[a] << " / " << models[b];
            EXPECT_GT(std::abs(figures[a].to_30 - figures[b].to_30), 0.1f) << models[a] << " / " << models[b];
        }
}

TEST_F(BusModels, NoBusTipsInATurnAtTownSpeed) {
    // Full lock at 40 km/h and on through the turn: the body may lean but all wheels stay
    // down and the bus comes out of it upright.
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        Node* bus = place(name);
        ASSERT_NE(bus, nullptr);
        const int wheel_count = static_cast<int>(bus->find_child("Wheels")->child_count());
        m_input->forward_throttle = 1;
        ASSERT_GT(run_until(30, [&] { return m_controller->speed_kmh() >= 40; }), 0);
        m_input->forward_throttle = 0.4f;
        m_input->steering = 1;
        float lowest_up = 1;
        int lifted = 0;
        for (int i = 0; i < 300; ++i) {
            steps(1);
            lowest_up = std::min(lowest_up, bus->up().y);
            if (m_controller->wheels_on_ground() < wheel_count) ++lifted;
        }
        const float lean = glm::degrees(std::acos(std::clamp(lowest_up, -1.0f, 1.0f)));
        EXPECT_LT(lean, 8.0f) << "leans too far";
        EXPECT_LT(lifted, 10) << "wheels off the road in the turn";
        EXPECT_GT(std::abs(glm::degrees(std::atan2(bus->forward().x, -bus->forward().z))), 30.0f)
            << "did not turn";
        m_input->steering = 0;
        steps(120);
        EXPECT_GT(bus->up().y, 0.995f);
        engine::destroy(bus);
        frames(1);
    }
}

} // namespace
