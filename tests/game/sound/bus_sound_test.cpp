#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bus_fixture.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_backend.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "game/sound/bus_sound.h"
#include "game/sound/clips/clips.h"
#include "game/state/stored_keys.h"

namespace {

using engine::StoredSettings;
using game::BusSound;

const char* const bands[] = {"diesel_idle", "diesel_low", "diesel_mid", "diesel_high"};

/// The fixture's bus on its endless road, carrying the bus sound, with the null backend.
class BusSoundTest : public test::BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        engine::Log::set_stderr(false);
        engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(engine::RunMode{}));
        rain = scene().create("Rain");
        rain->set_active(false);
        sound = bus->add_component<BusSound>();
        sound->rain = rain;
        steps(2);
    }

    engine::NullAudioBackend& null() { return dynamic_cast<engine::NullAudioBackend&>(engine::Audio::backend()); }
    /// How many voices of `clip` were started so far.
    int started(const std::string& clip) {
        int n = 0;
        for (const engine::NullVoice& v : null().voices()) n += v.clip == clip;
        return n;
    }
    /// The engine speed the heard bands stand for (their pitch times the speed each was
    /// made at), and the summed level of the engine's layers.
    struct Note {
        float rpm_low = 1e9f, rpm_high = 0, level = 0;
        int bands_heard = 0;
        float pulling = 0, coasting = 0;
    };
    Note note() {
        Note n;
        for (int b = 0; b < 4; ++b) {
            const BusSound::Heard coast = sound->heard(bands[b]);
            const BusSound::Heard pull = sound->heard(std::string(bands[b]) + "_pull");
            if (coast.volume + pull.volume < 0.01f) continue;
            ++n.bands_heard;
            const float rpm = coast.pitch * game::clips::diesel_band_rpm(b);
            n.rpm_low = std::min(n.rpm_low, rpm);
            n.rpm_high = std::max(n.rpm_high, rpm);
            n.level += coast.volume + pull.volume;
            n.pulling += pull.volume;
            n.coasting += coast.volume;
        }
        return n;
    }

    BusSound* sound = nullptr;
    engine::Node* rain = nullptr;
};

TEST_F(BusSoundTest, TheEngineNoteFollowsTheEngineSpeedAndTheThrottle) {
    steps(30);
    Note idle = note();
    EXPECT_EQ(idle.bands_heard, 1);
    EXPECT_NEAR(idle.rpm_low, controller->engine_rpm(), 30);
    EXPECT_GT(idle.coasting, idle.pulling);
    EXPECT_NEAR(sound->heard("road_roll").volume, 0, 0.01f) << "standing still";

    input->forward_throttle = 1;
    float loudest = 0;
    int gear = controller->gear(), since_shift = 100;
    for (int i = 0; i < 400; ++i) {
        steps(1);
        // A shift drops the engine speed at once; the note glides down after it.
        since_shift = controller->gear() != gear ? 0 : since_shift + 1;
        gear = controller->gear();
        Note n = note();
        SCOPED_TRACE(testing::Message() << "step " << i << " at " << controller->engine_rpm() << " rpm");
        // Never more than two neighbouring bands at once, each played at the engine's speed.
        ASSERT_LE(n.bands_heard, 2);
        ASSERT_GE(n.bands_heard, 1);
        if (i > 20 && since_shift > 15) {
            EXPECT_NEAR(n.rpm_low, controller->engine_rpm(), 0.12f * controller->engine_rpm());
            EXPECT_NEAR(n.rpm_high, controller->engine_rpm(), 0.12f * controller->engine_rpm());
            EXPECT_GT(n.pulling, n.coasting) << "full throttle pulls";
        }
        loudest = std::max(loudest, n.level);
    }
    EXPECT_GT(controller->speed_kmh(), 30);
    EXPECT_GT(loudest, idle.level * 1.3f) << "pulling is louder than ticking over";
    EXPECT_GT(sound->heard("road_roll").volume, 0.1f);
    EXPECT_GT(sound->heard("road_roll").pitch, 1.0f);
    EXPECT_GE(started("gear_shift"), 1) << "the gearbox changed up on the way";

    // Off the throttle the note falls back to coasting.
    input->forward_throttle = 0;
    steps(50);
    Note off = note();
    EXPECT_GT(off.coasting, off.pulling);

    // A hard turn at speed makes the tyres screech; straight on they are quiet.
    EXPECT_NEAR(sound->heard("tyre_squeal").volume, 0, 0.01f);
    input->steering = 1;
    float screech = 0;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        screech = std::max(screech, sound->heard("tyre_squeal").volume);
    }
    EXPECT_GT(screech, 0.05f);
}

TEST_F(BusSoundTest, ComingToRestLetsTheAirOutAndReverseBeeps) {
    input->forward_throttle = 1;
    steps(150);
    input->forward_throttle = 0;
    input->hand_brake = 1;
    EXPECT_EQ(started("air_brake"), 0) << "not while moving";
    ASSERT_GE(run_until(20, [&] { return std::fabs(controller->speed_kmh()) < 0.3f; }), 0);
    steps(30);
    EXPECT_EQ(started("air_brake"), 1);
    steps(100);
    EXPECT_EQ(started("air_brake"), 1) << "once for each stop";

    // The manual gearbox: picking reverse clunks and the alarm beeps until drive is picked.
    input->hand_brake = 0;
    controller->automatic = false;
    const int clunks = started("gear_shift");
    controller->SetReverseGear();
    steps(5);
    EXPECT_EQ(started("gear_shift"), clunks + 1);
    EXPECT_GT(sound->heard("reverse_beeper").volume, 0.2f);
    controller->SetDrive();
    steps(5);
    EXPECT_EQ(started("gear_shift"), clunks + 2);
    EXPECT_NEAR(sound->heard("reverse_beeper").volume, 0, 1e-3f);
}

TEST_F(BusSoundTest, RainDrumsOnTheRoofWhileItRains) {
    EXPECT_NEAR(sound->heard("rain_roof").volume, 0, 1e-3f);
    rain->set_active(true);
    steps(200);
    EXPECT_GT(sound->heard("rain_roof").volume, 0.3f);
    rain->set_active(false);
    steps(300);
    EXPECT_LT(sound->heard("rain_roof").volume, 0.02f);
}

TEST_F(BusSoundTest, TheSoundsSwitchAndDisablingSilenceEverything) {
    steps(2);
    EXPECT_FALSE(null().playing().empty());
    StoredSettings::set_int(game::keys::sounds, 1);
    steps(1);
    EXPECT_TRUE(null().playing().empty()) << "switched off at once";
    EXPECT_FALSE(sound->audible());
    StoredSettings::set_int(game::keys::sounds, 0);
    steps(1);
    EXPECT_FALSE(null().playing().empty());
    sound->set_enabled(false);
    EXPECT_TRUE(null().playing().empty());
    sound->set_enabled(true);
    steps(1);
    EXPECT_EQ(null().playing().size(), 12u) << "eight engine layers, rolling, screech, alarm and rain";
}

} // namespace
