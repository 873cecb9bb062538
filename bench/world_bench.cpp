// What the road world costs a gameplay frame (no drawing): four junctions cycling their
// lights, thirty traffic cars looking ahead and waiting at red lights, forty passengers,
// and the bus with its look-ahead, driving or standing while passengers board; and the
// same with a thousand parked vehicles asleep beside the road.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/state/door_events.h"
#include "game/world/check_signal_for_player.h"
#include "game/world/check_signals.h"
#include "game/world/passenger_controller.h"
#include "bench/road_crowd.h"
#include "median_reporter.h"

namespace {

using engine::Node;

struct World {
    engine::Engine eng;
    engine::RigidBody* bus = nullptr;
    bool driving = true;

    World(bool boarding, int parked) {
        engine::Log::set_stderr(false);
        eng.add_subsystem(std::make_unique<engine::PhysicsWorld>());
        eng.add_subsystem(std::make_unique<engine::AnimationSubsystem>());
        engine::Scene& scene = eng.scene();
        Node* ground = scene.create("Ground");
        ground->add_component<engine::PlaneCollider>();

        bench::add_road_crowd(scene, glm::vec3(0.0f), boarding);

        for (int i = 0; i < parked; ++i) {
            glm::vec3 at(-30.0f - 8.0f * static_cast<float>(i % 40), 0.01f, -20.0f - 12.0f * static_cast<float>(i / 40));
            engine::Templates::instantiate_at("ParkedVehicle", at, glm::quat(1, 0, 0, 0));
        }

        Node* b = scene.create("Bus");
        b->set_tag("Player");
        b->set_local_position({-2.5f, 1.6f, 60});
        b->add_component<engine::BoxCollider>()->size = {2.5f, 3, 11};
        bus = b->add_component<engine::RigidBody>();
        bus->mass = 12000;
        bus->freeze_rotation_x = bus->freeze_rotation_z = true;
        Node* eye = b->create_child("LookAhead");
        eye->set_local_position({0, -0.5f, -6});
        eye->add_component<game::checkSignalForPlayer>();

        // Let the first sleeps (two seconds, then two more at rest before a body parks) and the
        // first light changes happen, then start boarding.
        for (int f = 0; f < 300; ++f) eng.frame(1.0 / 60.0);
        if (boarding) {
            game::DoorEvents::door.raise(true);
            driving = false;
        }
    }
    void frame() {
        if (driving) bus->set_velocity({0, bus->velocity().y, -8});
        eng.frame(1.0 / 60.0);
    }
};

void BM_RoadWorldFrame(benchmark::State& state) {
    const bool boarding = state.range(0) != 0;
    const int parked = static_cast<int>(state.range(1));
    World world(boarding, parked);
    for (auto _ : state) world.frame();
    state.SetLabel(std::string(boarding ? "passengers boarding" : "bus driving") + ", 4 junctions, 30 cars, 40 passengers, " +
                   std::to_string(parked) + " parked asleep");
    game::DoorEvents::door.clear();
}
BENCHMARK(BM_RoadWorldFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_interleaved(argc, argv, reporter);
    double driving = reporter.get("BM_RoadWorldFrame/0/0"), boarding = reporter.get("BM_RoadWorldFrame/1/0");
    double parked = reporter.get("BM_RoadWorldFrame/0/1000");
    if (driving <= 0 || boarding <= 0 || parked <= 0) return 0; // a filtered run
    bool ok = true;
    std::printf("\nmedians of 5 repetitions\n");
    ok &= bench::figure("frame: bus driving, 4 junctions, 30 cars, 40 passengers", driving / 1000.0, 1.0, "ms");
    ok &= bench::figure("frame: passengers boarding", boarding / 1000.0, 1.0, "ms");
    ok &= bench::figure("frame with 1,000 parked vehicles asleep / without", parked / driving, 1.10, "x");
    return ok ? 0 : 1;
}
