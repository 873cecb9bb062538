// The panel on a phone: the device's back button and the app leaving for the background,
// both as the SDL events a phone sends, read by the input module's pump.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/platform/app_lifecycle.h"
#include "panel_fixture.h"

namespace {

using engine::Time;

class PhoneLifeTest : public test::PanelTest {
protected:
    void TearDown() override {
        engine::AppLifecycle::reset();
        Time::set_scale(1);
        PanelTest::TearDown();
    }
    // Queues SDL events as the phone sends them; the next frame's pump reads them.
    void send(std::initializer_list<Uint32> types) {
        for (Uint32 type : types) {
            SDL_Event e{};
            e.type = type;
            engine::Input::queue_event(e);
        }
        frames(1);
    }
    void back_button(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        e.key.keysym.sym = SDLK_AC_BACK;
        engine::Input::queue_event(e);
        frames(1);
    }
    void focus_lost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        engine::Input::queue_event(e);
        frames(1);
    }
    std::uintmax_t wal_bytes() {
        std::filesystem::path wal = engine::StoredSettings::path();
        wal += "-wal";
        std::error_code ec;
        auto size = std::filesystem::file_size(wal, ec);
        return ec ? 0 : size;
    }
};

TEST_F(PhoneLifeTest, TheDeviceBackButtonPausesAndResumesLikeEscape) {
    load_panel();
    frames(1);
    back_button(SDL_KEYDOWN);
    back_button(SDL_KEYUP);
    EXPECT_TRUE(shown("Pause"));
    EXPECT_EQ(Time::scale(), 0.0f);
    back_button(SDL_KEYDOWN);
    back_button(SDL_KEYUP);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(Time::scale(), 1.0f);
}

TEST_F(PhoneLifeTest, LeavingForTheBackgroundPausesOnlyARunningLevel) {
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> leave;
        bool paused;          // the pause dialog is up once the app is back
        float scale;          // and time runs at
        int paused_lines;     // "GameControl: paused as the app left"
    };
    const Case cases[] = {
        {"running, will and did both arrive", nullptr,
         [this] { send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}); }, true, 0, 1},
        {"running, only did arrives", nullptr, [this] { send({SDL_APP_DIDENTERBACKGROUND}); }, true,
         0, 1},
        {"a desktop window losing the focus is not the background", nullptr,
         [this] { focus_lost(); }, false, 1, 0},
        {"already paused stays paused", [this] { tap(SDL_SCANCODE_ESCAPE); },
         [this] { send({SDL_APP_WILLENTERBACKGROUND}); }, true, 0, 0},
        {"a result dialog keeps time stopped and no pause comes over it",
         [this] {
             node("Complete")->set_active(true);
             Time::set_scale(0);
         },
         [this] { send({SDL_APP_WILLENTERBACKGROUND}); }, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::clear_capture();
        load_panel();
        frames(1);
        if (c.before) c.before();
        c.leave();
        send({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
        EXPECT_FALSE(engine::AppLifecycle::in_background());
        EXPECT_EQ(shown("Pause"), c.paused);
        EXPECT_EQ(Time::scale(), c.scale);
        EXPECT_EQ(engine::Log::count("GameControl: paused as the app left"), c.paused_lines);
        frames(5); // nothing more happens by itself: the player resumes with the button
        EXPECT_EQ(shown("Pause"), c.paused);
        engine::AppLifecycle::reset();
        Time::set_scale(1);
    }
}

TEST_F(PhoneLifeTest, TheBackgroundLeavesTheStoreWholeInItsFileAndLiftsTheFingers) {
    load_panel();
    frames(1);
    engine::StoredSettings::set_int("cash", 4321);
    ASSERT_GT(wal_bytes(), 0u) << "a fresh write sits in the write-ahead log";
    engine::Input::pointer_down(3, {100, 600}); // a thumb on the throttle
    send({SDL_APP_WILLENTERBACKGROUND});
    EXPECT_EQ(wal_bytes(), 0u) << "folded into the store's file";
    EXPECT_EQ(engine::StoredSettings::get_int("cash"), 4321);
    EXPECT_EQ(engine::Input::touch(3), nullptr);
    // The system may end the app there: the store must open whole from its file alone.
    engine::StoredSettings::close();
    ASSERT_TRUE(engine::StoredSettings::open(data_dir().path()));
    EXPECT_EQ(engine::StoredSettings::get_int("cash"), 4321);
}

} // namespace
