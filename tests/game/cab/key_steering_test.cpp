// The city bus on the steering keys, driven as a player at a keyboard drives it: the arrow
// keys pressed and let go, the throttle key held to keep a speed. It prints the figures we
// tune the keyboard's steering against (a tap's turn, the time to full lock, the circle a
// held key drives, what the bus does when the key is let go mid-turn) and checks the
// bounds that make the levels drivable by hand, down to a driver who keeps to the lane
// round each kind of bend the levels have.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "bus_model_fixture.h"
#include "engine/input/input_subsystem.h"
#include "engine/nav/heading.h"

namespace {

using engine::Input;

/// Degrees the node has turned right since it faced `from` (radians about +y).
float turned_right(const engine::Node& n, float from) {
    return -glm::degrees(std::remainder(engine::heading_of(n.forward()) - from, 2 * glm::pi<float>()));
}
float yaw(const engine::Node& n) {
    return engine::heading_of(n.forward());
}

/// What the bus did after the steering key was let go in a steady turn.
struct LetGo {
    float on = 0;    ///< degrees it went on turning the same way
    float swing = 0; ///< degrees it then came back the other way
};

class KeySteering : public test::BusModels {
protected:
    void SetUp() override {
        BusModels::SetUp();
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
    }

    /// A fresh city bus at rest, every key up, its controls read from the keyboard.
    void fresh() {
        if (m_bus) {
            engine::destroy(m_bus);
            frames(1);
        }
        Input::reset();
        m_bus = place(m_model);
        ASSERT_NE(m_bus, nullptr);
        m_input->read_devices = true;
    }

    /// One step with the throttle key held or let go to keep `kmh`.
    void cruise(float kmh) {
        if (m_controller->speed_kmh() < kmh)
            Input::press_key(SDL_SCANCODE_UP);
        else
            Input::release_key(SDL_SCANCODE_UP);
        steps(1);
    }
    void cruise_for(float kmh, float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += static_cast<float>(engine::Time::fixed_delta))
            cruise(kmh);
    }
    /// Up to `kmh` on a straight, then two seconds at it.
    void reach(float kmh) {
        fresh();
        float t = run_until(60, [&] {
            cruise(kmh);
            return m_controller->speed_kmh() >= kmh;
        });
        ASSERT_GT(t, 0.0f) << "never reached " << kmh << " km/h";
        cruise_for(kmh, 2);
    }

    /// Degrees the bus turns from a `tap` second press of the right key at `kmh`, once it
    /// has settled four seconds later.
    float tap(float kmh, float tap) {
        reach(kmh);
        const float before = yaw(*m_bus);
        Input::press_key(SDL_SCANCODE_RIGHT);
        cruise_for(kmh, tap);
        Input::release_key(SDL_SCANCODE_RIGHT);
        cruise_for(kmh, 4);
        return turned_right(*m_bus, before);
    }

    /// Seconds from pressing the right key at rest until the wheels stand at full lock.
    float full_lock() {
        fresh();
        Input::press_key(SDL_SCANCODE_RIGHT);
        float t = run_until(5, [&] { return m_controller->steer_value() >= 0.999f; });
        Input::release_key(SDL_SCANCODE_RIGHT);
        return t;
    }

    /// Metres: the radius the bus drives with the right key held at `kmh`, once the turn
    /// is steady. The bus is left in that turn, the key still held.
    float held_radius(float kmh) {
        reach(kmh);
        Input::press_key(SDL_SCANCODE_RIGHT);
        cruise_for(kmh, 4);
        float turned = 0, path = 0;
        for (int i = 0; i < 100; ++i) {
            const float from = yaw(*m_bus);
            const glm::vec3 at = m_bus->world_position();
            cruise(kmh);
            turned += turned_right(*m_bus, from);
            path += engine::ground_distance(m_bus->world_position(), at);
        }
        return turned > 0 ? path / glm::radians(turned) : INFINITY;
    }

    /// From a steady turn at `kmh`, the key let go: how far the bus turns on, then back.
    LetGo let_go(float kmh) {
        held_radius(kmh);
        Input::release_key(SDL_SCANCODE_RIGHT);
        const float start = yaw(*m_bus);
        float most = 0, least_after = 0;
        for (int i = 0; i < 250; ++i) {
            cruise(kmh);
            const float turned = turned_right(*m_bus, start);
            if (turned > most) most = turned, least_after = turned;
            least_after = std::min(least_after, turned);
        }
        return {most, most - least_after};
    }

    /// What a driver at the keys did through a bend.
    struct Bend {
        float worst = 0; ///< metres the bus's middle strayed from the lane's at most
        int presses = 0; ///< steering key presses it took
    };

    /// Drives a right bend of `radius` metres and `degrees` at `kmh` as a person at the keys
    /// does: looking at the point the bus will reach in a second, holding the key toward the
    /// lane while that point is off it by more than a hand's width and letting go once it is
    /// back, each decision acted on 0.2 s late.
    Bend bend(float kmh, float radius, float degrees) {
        reach(kmh);
        const glm::vec3 start = m_bus->world_position();
        // Straight on for 10 m, then round the centre at the right.
        const glm::vec2 centre{start.x + radius, start.z - 10};
        const float end = glm::radians(degrees);
        // Metres the point is left of the lane (outside the bend), and how far round it is.
        auto off = [&](glm::vec3 p, float* round = nullptr) {
            const glm::vec2 v = glm::vec2(p.x, p.z) - centre;
            float a = std::atan2(-v.y, -v.x); // 0 where the bend begins, rising round it
            if (round) *round = a;
            if (v.y > 0 && v.x < 0) return start.x - p.x;
            if (a > end) {
                // Past the bend: the lane runs straight on along its last heading.
                const glm::vec2 out{-std::cos(end), -std::sin(end)};
                return glm::dot(v, out) - radius;
            }
            return glm::length(v) - radius;
        };
        const float look = std::max(4.0f, kmh / 3.6f), band = 0.3f; // a second ahead
        constexpr int late = 10;                                    // steps: 0.2 s
        std::vector<int> wanted(late, 0);
        Bend b;
        int holding = 0;
        float round = 0;
        for (int i = 0; i < 3000 && round < end + 0.5f; ++i) {
            const float seen = off(m_bus->world_position() + m_bus->forward() * look);
            wanted.push_back(seen > band ? 1 : seen < -band ? -1 : 0);
            const int key = wanted[wanted.size() - late - 1];
            if (key != holding) {
                Input::release_key(SDL_SCANCODE_LEFT);
                Input::release_key(SDL_SCANCODE_RIGHT);
                if (key != 0) Input::press_key(key > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT), ++b.presses;
                holding = key;
            }
            cruise(kmh);
            const float here = off(m_bus->world_position(), &round);
            b.worst = std::max(b.worst, std::abs(here));
        }
        Input::release_key(SDL_SCANCODE_LEFT);
        Input::release_key(SDL_SCANCODE_RIGHT);
        return b;
    }

    engine::Node* m_bus = nullptr;
    std::string m_model = "Bus";
};

TEST_F(KeySteering, TheCityBusFigures) {
    const float tap10 = tap(10, 0.3f), tap40 = tap(40, 0.3f), tap60 = tap(60, 0.3f);
    const float lock = full_lock();
    const float r16 = held_radius(16), r20 = held_radius(20), r40 = held_radius(40);
    const LetGo go20 = let_go(20), go40 = let_go(40);
    std::printf("| 0.3 s tap at 10 km/h | at 40 | at 60 | full lock from rest | held key at 16 km/h | at 20 |"
                " at 40 | let go at 20: on, back | at 40: on, back |\n");
    std::printf(
        "| %.1f deg | %.1f deg | %.1f deg | %.2f s | R %.1f m | R %.1f m | R %.1f m | %.1f, %.1f deg | "
        "%.1f, %.1f deg |\n",
        tap10, tap40, tap60, lock, r16, r20, r40, go20.on, go20.swing, go40.on, go40.swing);
    RecordProperty("tap_degrees_10", std::to_string(tap10));
    RecordProperty("tap_degrees_40", std::to_string(tap40));
    RecordProperty("tap_degrees_60", std::to_string(tap60));
    RecordProperty("full_lock_seconds", std::to_string(lock));
    RecordProperty("held_radius_16", std::to_string(r16));
    RecordProperty("held_radius_20", std::to_string(r20));
    RecordProperty("held_radius_40", std::to_string(r40));

    // A tap nudges the bus: a lane's width over the next few lengths, less the faster it goes.
    EXPECT_GT(tap40, 0.5f) << "a tap at 40 km/h does nothing";
    EXPECT_LT(tap10, 4.0f) << "a tap at a crawl throws the bus across the road";
    EXPECT_LT(tap40, tap10);
    EXPECT_LT(tap60, tap40);
    // The wheel moves like a stick, yet parking has the lock soon.
    EXPECT_GT(lock, 0.25f);
    EXPECT_LT(lock, 0.6f);
    // A held key takes the tightest corner of the levels (a right turn at the lights, 12.3 m
    // round) at the 16 km/h the autopilot takes it, yet not so tight that it cuts onto the
    // corner's pavement (its kerb is 2.3 m inside the lane's middle, and the rear wheels run
    // inside the front ones); and an easy level's 40 m bend at 40 km/h without a skid: wider
    // than 30 m there, so the bus does not pull a third of its weight sideways.
    EXPECT_LT(r16, 12.3f);
    EXPECT_GT(r16, 9.0f) << "a held key cuts the corner at the lights";
    EXPECT_GT(r20, r16);
    EXPECT_GT(r40, 30.0f);
    EXPECT_LT(r40, 45.0f);
    // Let go, the wheel is straight before the bus has turned much further, and the bus
    // does not swing back the other way.
    EXPECT_LT(go20.on, 6.0f);
    EXPECT_LT(go40.on, 3.0f);
    EXPECT_LT(go20.swing, 1.0f);
    EXPECT_LT(go40.swing, 1.0f);
}

// The bends of the levels on every bus, each taken at the autopilot's speed for it (which
// keeps to 1.6 m/s^2 sideways) and a fifth faster, as a player a little keen takes it: a
// driver at the keys keeps the bus in its lane. With a lock that stayed wide at speed and a
// wheel slow to straighten, the same driver swung the city bus 2.5 m out of an easy level's
// 40 m bend; with the lock narrowed alike on every bus, the coach could not make that bend.
// (Much faster still, at 40 km/h into that bend, a held key has no margin left: slow down.)
TEST_F(KeySteering, ADriverAtTheKeysHoldsTheLaneRoundTheLevelsBends) {
    struct Case {
        const char* what;
        float kmh, radius;
    } cases[] = {
        {"an easy level's bend", 28, 40},
        {"an easy level's bend, a little fast", 35, 40},
        {"an easy level's bend, crept round", 20, 40},
        {"a challenge level's bend", 25, 30},
        {"a challenge level's bend, a little fast", 30, 30},
        {"a right turn at the lights", 15, 12.3f},
        {"a right turn at the lights, a little fast", 18, 12.3f},
    };
    for (const char* model : {"Bus", "Coach", "SchoolBus", "DoubleDecker"}) {
        m_model = model;
        for (const Case& c : cases) {
            Bend b = bend(c.kmh, c.radius, 90);
            std::printf("%s, %s (R %.1f m at %.0f km/h): %.2f m off the lane at most, %d presses\n", model,
                        c.what, c.radius, c.kmh, b.worst, b.presses);
            // A bus is 2.5 m wide in a 4.5 m lane: more than 1.5 m off is half over a line.
            EXPECT_LT(b.worst, 1.5f) << model << ", " << c.what;
            EXPECT_GT(b.presses, 0) << model << ", " << c.what << ": never steered";
        }
    }
}

} // namespace
