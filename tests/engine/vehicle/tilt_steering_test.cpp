#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <SDL.h>

#include "engine/core/stored_settings.h"
#include "engine/input/devices.h"
#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"
#include "engine/vehicle/vehicle_input.h"
#include "support/engine_fixture.h"

namespace test {
namespace {

using engine::Input;
using engine::MobileInputMode;
using engine::StoredSettings;
using engine::VehicleInput;

constexpr SDL_SensorID phone_accelerometer = 41;
constexpr const char* sensitivity_key = "tilt-test-sensitivity";

// A phone held in landscape, in tilt mode, its accelerometer reporting through SDL events
// that the input module's pump hands on at the start of each frame.
class TiltSteeringTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
        engine::input_devices::accelerometer_opened(phone_accelerometer);
        Input::set_screen_turn(engine::ScreenTurn::Landscape);
        VehicleInput::set_mode(MobileInputMode::Tilt);
        VehicleInput::set_tilt_sensitivity_key(sensitivity_key);
        bus = scene().create("Bus")->add_component<VehicleInput>();
    }
    void TearDown() override {
        VehicleInput::set_mode(MobileInputMode::TouchButtons);
        VehicleInput::set_tilt_sensitivity_key("");
        VehicleInput::set_tilt_sensitivity(1.0f);
        EngineTest::TearDown();
    }
    // One SDL reading of a phone in landscape, rolled `degrees` to the right, in m/s².
    void report(float degrees, SDL_SensorID from = phone_accelerometer) {
        SDL_Event e{};
        e.type = SDL_SENSORUPDATE;
        e.sensor.which = from;
        float r = glm::radians(degrees);
        e.sensor.data[0] = std::cos(r) * SDL_STANDARD_GRAVITY; // +x is the screen's top
        e.sensor.data[1] = std::sin(r) * SDL_STANDARD_GRAVITY; // +y is the screen's left
        e.sensor.data[2] = 0;
        Input::queue_event(e);
        frames(1);
    }
    VehicleInput* bus = nullptr;
};

TEST_F(TiltSteeringTest, TheStoredSensitivityScalesTheTiltBeyondTheDeadZone) {
    const float quarter_g = glm::degrees(std::asin(0.25f)); // a quarter g sideways
    const float at_quarter = (0.25f - Input::tilt_dead_zone_g) / (Input::tilt_full_g - Input::tilt_dead_zone_g);
    struct Case {
        float degrees;
        std::optional<float> stored; // nothing: the key is absent
        float steer;
    };
    const Case cases[] = {
        {0, 1.0f, 0},
        {2.5f, 2.0f, 0},                     // inside the dead zone: no drift, whatever the slider
        {-2.5f, 2.0f, 0},
        {quarter_g, 1.0f, at_quarter},
        {quarter_g, 2.0f, 2 * at_quarter},   // the slider's top doubles it
        {quarter_g, 0.2f, 0.2f * at_quarter}, // and its bottom calms it
        {-quarter_g, 2.0f, -2 * at_quarter},
        {30, 1.0f, 1},
        {-30, 0.2f, -0.2f},
        {60, 2.0f, 1},                       // never past full lock
        {quarter_g, std::nullopt, at_quarter}, // never stored: the package's own 1
        {quarter_g, -1.0f, 0},                 // a negative stored value does not steer backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " deg, sensitivity "
                                        << (c.stored ? std::to_string(*c.stored) : "absent"));
        if (c.stored)
            StoredSettings::set_float(sensitivity_key, *c.stored);
        else
            StoredSettings::delete_key(sensitivity_key);
        report(c.degrees);
        EXPECT_NEAR(bus->steer(), c.steer, 1e-4f);
        // The cab's wheel follows through the horizontal axis.
        EXPECT_NEAR(Input::axis("Horizontal"), c.steer, 1e-4f);
    }
}

TEST_F(TiltSteeringTest, OnlyTheOpenAccelerometerAndOnlyTheTiltModeSteer) {
    StoredSettings::set_float(sensitivity_key, 1.0f);
    report(30, phone_accelerometer + 1); // a sensor that is not ours
    EXPECT_EQ(bus->steer(), 0.0f);
    report(30);
    EXPECT_NEAR(bus->steer(), 1.0f, 1e-4f);
    VehicleInput::set_mode(MobileInputMode::TouchButtons);
    EXPECT_EQ(bus->steer(), 0.0f);
    VehicleInput::set_mode(MobileInputMode::SteeringWheel);
    EXPECT_EQ(bus->steer(), 0.0f);
}

} // namespace
} // namespace test
