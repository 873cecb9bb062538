#include <gtest/gtest.h>

#include <functional>

#include "bus_fixture.h"

namespace test {
namespace {

// The selection screen's bars stand for settings; a bus with the better setting must drive
// measurably better at what the bar says, on the same road, from the same start.
struct TuningCase {
    const char* name;
    std::function<void(engine::VehicleController&)> plain;
    std::function<void(engine::VehicleController&)> better;
    /// Drives the bus and returns the figure the bar stands for (larger is better).
    float (*measure)(BusTest&);
};

void PrintTo(const TuningCase& c, std::ostream* os) { *os << c.name; }

class Tuning : public BusTest, public testing::WithParamInterface<TuningCase> {
public:
    float seconds_to(float kmh) {
        input->forward_throttle = 1;
        return run_until(40, [&] { return controller->speed_kmh() >= kmh; });
    }
    float speed_after(int n) {
        input->forward_throttle = 1;
        steps(n);
        return controller->speed_kmh();
    }
    /// At a crawl, where the lock is what limits the turn (faster, every bus may pull the
    /// same sideways, whatever its lock).
    float heading_after_turn() {
        input->forward_throttle = 1;
        run_until(20, [&] { return controller->speed_kmh() >= 8; });
        input->forward_throttle = 0.3f;
        input->steering = 1;
        steps(60);
        glm::vec3 f = bus->forward();
        return glm::degrees(std::atan2(f.x, -f.z));
    }
};

TEST_P(Tuning, TheBetterSettingDrivesBetter) {
    const TuningCase& c = GetParam();
    c.plain(*controller);
    float plain = c.measure(*this);
    make_bus();
    c.better(*controller);
    float tuned = c.measure(*this);
    RecordProperty("plain", std::to_string(plain));
    RecordProperty("tuned", std::to_string(tuned));
    EXPECT_GT(tuned, plain * 1.1f) << "plain " << plain << ", tuned " << tuned;
}

INSTANTIATE_TEST_SUITE_P(
    Vehicle, Tuning,
    testing::Values(
        TuningCase{"EnginePullsAwaySooner", [](engine::VehicleController& v) { v.max_engine_force = 15000; },
                   [](engine::VehicleController& v) { v.max_engine_force = 25000; },
                   [](BusTest& t) { return 1.0f / static_cast<Tuning&>(t).seconds_to(30); }},
        TuningCase{"TopSpeedGoesFaster", [](engine::VehicleController& v) { v.top_speed = 50; },
                   [](engine::VehicleController& v) { v.top_speed = 70; },
                   [](BusTest& t) { return static_cast<Tuning&>(t).speed_after(1500); }},
        TuningCase{"SteeringTurnsTighter", [](engine::VehicleController& v) { v.max_steer_degrees = 25; },
                   [](engine::VehicleController& v) { v.max_steer_degrees = 45; },
                   [](BusTest& t) { return static_cast<Tuning&>(t).heading_after_turn(); }}));

} // namespace
} // namespace test
