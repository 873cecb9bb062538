// What the road world's movers cost a frame: traffic cars (a path mover steering an agent
// round a looping route) and walkers (a path mover on its own), on the real engine.

#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace {

engine::Node* ring_route(engine::Scene& scene, int index, float radius, int points) {
    engine::Node* route = scene.create("Route" + std::to_string(index));
    route->set_local_position(glm::vec3(index * 50.0f, 0, 0));
    for (int i = 0; i < points; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        // Point names need not differ: the route goes by child order.
        route->create_child("Point")->set_local_position(glm::vec3(std::cos(a), 0, std::sin(a)) * radius);
    }
    route->add_component<engine::WaypointPath>()->loop = true;
    return route;
}

void BM_MoversFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool on_ground = state.range(1) != 0;
    engine::Engine eng;
    if (on_ground) {
        // The cars then cast a ground ray each a frame.
        eng.add_subsystem(std::make_unique<engine::PhysicsWorld>());
        engine::Node* ground = eng.scene().create("Ground");
        ground->set_local_position(glm::vec3(0, -0.5f, 0));
        ground->add_component<engine::BoxCollider>()->size = glm::vec3(100000, 1, 1000);
    }
    for (int i = 0; i < count; ++i) {
        engine::Node* car = eng.scene().create("Car" + std::to_string(i));
        auto* mover = car->add_component<engine::PathMover>();
        mover->path = ring_route(eng.scene(), i, 30, 8);
        mover->speed = 10;
        mover->loop = true;
        auto* agent = car->add_component<engine::NavAgent>();
        agent->stopping_distance = 1;

        engine::Node* walker = eng.scene().create("Walker" + std::to_string(i));
        auto* steps = walker->add_component<engine::PathMover>();
        steps->path = ring_route(eng.scene(), i, 3, 6);
        steps->speed = 1.5f;
        steps->loop = true;
    }
    eng.frame(1.0 / 60.0);
    for (auto _ : state)
        eng.frame(1.0 / 60.0);
    std::string label = std::to_string(count);
    label += " cars on agents and as many walkers";
    if (on_ground) label += ", ground rays";
    state.SetLabel(label);
}
BENCHMARK(BM_MoversFrame)->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine eng;
    for (auto _ : state)
        eng.frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
