// The crowd of a busy level, shared by the benchmarks: four junctions cycling their lights,
// thirty traffic cars on a loop round them that look ahead and wait at red lights, and forty
// waiting passengers, each with a path of its own.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "game/world/check_signals.h"
#include "game/world/passenger_controller.h"

namespace bench {

constexpr float k_block = 120.0f; // junction spacing

/// Builds the crowd around `origin`; `answer_door` sets the passengers to walk at the next
/// door event.
inline void add_road_crowd(engine::Scene& scene, const glm::vec3& origin, bool answer_door) {
    using engine::Node;
    Node* junctions[4];
    const glm::vec3 centres[] = {{0, 0, 0}, {0, 0, -k_block}, {k_block, 0, -k_block}, {k_block, 0, 0}};
    for (int j = 0; j < 4; ++j)
        junctions[j] = engine::Templates::instantiate_at("JunctionFourWay", origin + centres[j], glm::quat(1, 0, 0, 0));

    // A loop round the four junctions in the right-hand lane; a waypoint before each stop
    // line asks that approach's pole whether to wait.
    Node* route = scene.create("Loop");
    const glm::vec3 points[] = {{2.5f, 0, 11}, {2.5f, 0, -k_block + 11}, {11, 0, -k_block - 2.5f},
                                {k_block - 11, 0, -k_block - 2.5f}, {k_block + 2.5f, 0, -k_block + 11},
                                {k_block + 2.5f, 0, 11}, {k_block - 11, 0, 2.5f}, {11, 0, 2.5f}};
    for (int i = 0; i < 8; ++i) route->create_child("P" + std::to_string(i))->set_local_position(origin + points[i]);
    route->add_component<engine::WaypointPath>()->loop = true;
    for (int i = 0; i < 30; ++i) {
        Node* car = engine::Templates::instantiate("TrafficCar");
        auto* mover = car->get_component<engine::PathMover>();
        mover->path = route;
        mover->start_index = i % 8;
        for (int w = 0; w < 8; w += 2) {
            engine::WaypointEvent e;
            e.index = w;
            e.call.target = car->get_component<game::checkSignals>();
            e.call.op = e.call.target->type().op("CheckSig");
            e.call.node_arg = junctions[(w / 2 + 1) % 4]->child(static_cast<std::size_t>(w / 2 % 4));
            mover->events.push_back(e);
        }
    }

    for (int i = 0; i < 40; ++i) {
        Node* path = scene.create("Walk" + std::to_string(i));
        glm::vec3 spot = origin + glm::vec3(-6.0f - static_cast<float>(i % 10), 0, 20.0f + 2.0f * static_cast<float>(i / 10));
        for (int w = 0; w < 3; ++w)
            path->create_child("W" + std::to_string(w))->set_local_position(spot + glm::vec3(-20.0f * w, 0, 0));
        Node* fig = engine::Templates::instantiate_at("PathPassenger", spot, glm::quat(1, 0, 0, 0));
        fig->get_component<engine::PathMover>()->path = path;
        fig->get_component<game::PassengerController>()->ActiveNow = answer_door;
    }
}

} // namespace bench
