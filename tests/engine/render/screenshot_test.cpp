/*
 * Follows screenshots from the check of a file name to the PNG on disk, and the window keys around
 * them. The first two tests need no engine: they cover which names are accepted and that a script
 * with a bad one is refused at parsing. The rendered ones run a script inside the engine through
 * run_script, or hand made-up SDL events straight to the window, then look at the files, log lines
 * and quit flag that result.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/core/script.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;
using test::RenderTest;

TEST(ScreenshotPath, StaysInsideTheDataFolder) {
    struct Case {
        const char* name;
        const char* path;  // relative to the data folder, or nullptr when refused
        const char* error; // part of the message when refused
    };
    // Any ".." is refused, even where the path would end up inside: "shots/./a/../b.png" comes
    // down to "shots/b.png" and still fails. The extension matches in either case, and ".png"
    // alone is refused because it is a name without an extension.
    const Case cases[] = {
        {"shot.png", "shot.png", ""},
        {"shots/menu.PNG", "shots/menu.PNG", ""},
        {"shots/./a/../b.png", nullptr, "may not leave the data folder"},
        {"../outside.png", nullptr, "may not leave the data folder"},
        {"/tmp/x.png", nullptr, "not an absolute one"},
        {"picture.jpg", nullptr, "must be a .png file"},
        {".png", nullptr, "must be a .png file"},
        {"", nullptr, "needs a file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto got = engine::screenshot_path("/data", c.name, error);
        // A null path marks a name that must be refused; only then is the message compared, and
        // only in part, so its wording can grow around the expected piece.
        if (c.path) {
            ASSERT_TRUE(got) << c.name << ": " << error;
            EXPECT_EQ(*got, fs::path("/data") / c.path) << c.name;
        } else {
            EXPECT_FALSE(got) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(ScreenshotStep, IsCheckedWhenTheScriptIsRead) {
    std::string error;
    // No engine or data folder exists here, so the refusal can only come from reading the script,
    // before any step runs.
    EXPECT_FALSE(engine::ScriptRunner::parse(R"([{"screenshot": "../up.png"}])", "s.json", error));
    EXPECT_NE(error.find("may not leave the data folder"), std::string::npos) << error;
    EXPECT_FALSE(engine::ScriptRunner::parse(R"([{"screenshot": 3}])", "s.json", error));
    EXPECT_NE(error.find("\"screenshot\" needs a file name"), std::string::npos) << error;
}

// Runs `script` from the next frame until it ends (at most 20 frames).
bool run_script(engine::Engine& e, const char* script, std::string& failure) {
    std::string error;
    auto runner = engine::ScriptRunner::parse(script, "test.json", error);
    // A script that does not parse is reported through the same failure text as a step that fails,
    // so callers check one string.
    if (!runner) {
        failure = error;
        return false;
    }
    // The engine takes ownership of the runner; the raw pointer is only for watching its progress.
    auto* r = e.add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*runner)));
    for (int i = 0; i < 20 && !r->finished() && !r->failed(); ++i) e.frame(1.0 / 60.0);
    failure = r->failure();
    // A script still running when the 20 frames are used up counts as a failure too.
    return r->finished() && !r->failed();
}

TEST_F(RenderTest, TheScriptStepSavesAPngOfTheWindowInTheDataFolder) {
    part(engine::MeshKind::Box, {0, 0, -3}, {1, 1, 1}, {0, 0, 0})->emissive = {1, 0, 0};
    camera({0, 0, 0}, {0, 0, -1});
    std::string failure;
    ASSERT_TRUE(run_script(engine(), R"([{"screenshot": "shots/first.png"}, {"frames": 1}])", failure)) << failure;
    // The test never creates "shots" itself, so saving has to make the folder.
    fs::path file = data_dir().path() / "shots" / "first.png";
    std::string error;
    auto png = engine::load_png(file, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, width);
    EXPECT_EQ(png->height, height);
    // The box is black and only its emissive is red, so a red middle shows that the scene was
    // saved, without depending on any light.
    EXPECT_GT(png->mean(width / 2, height / 2, 2).r, 0.5f);
    EXPECT_EQ(engine::Log::count("render: screenshot saved to " + file.string()), 1);
}

TEST_F(RenderTest, AScreenshotThatCannotBeWrittenFailsTheStep) {
    // A file where the folder should be.
    std::ofstream(data_dir().path() / "blocked") << "x";
    camera({0, 0, 0}, {0, 0, -1});
    std::string failure;
    // "blocked" is a plain file, so no folder of that name can be made, and the error must travel
    // from the step out through the runner.
    EXPECT_FALSE(run_script(engine(), R"([{"screenshot": "blocked/shot.png"}])", failure));
    EXPECT_NE(failure.find("cannot create the folder"), std::string::npos) << failure;
}

TEST_F(RenderTest, WindowKeysAndClose) {
    camera({0, 0, 0}, {0, 0, -1});
    engine::Window& window = *render().window();
    int forwarded = 0;
    // Only the events made here: the driver may send its own (shown, exposed).
    window.forward = [&](const SDL_Event& e) { forwarded += e.type == SDL_KEYDOWN || e.type == SDL_QUIT; };

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(window.handle(key)); // not the window's: only handed on

    key.key.keysym.sym = SDLK_F12;
    EXPECT_TRUE(window.handle(key));
    // The picture is looked for only after a whole frame has run, not straight after the key.
    frame();
    fs::path shots = data_dir().path() / "screenshots";
    ASSERT_TRUE(fs::is_directory(shots));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(shots)) files += entry.path().extension() == ".png";
    EXPECT_EQ(files, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Checked beforehand, so the later check proves that the quit event set the flag.
    EXPECT_FALSE(engine().quit_requested());
    EXPECT_TRUE(window.handle(quit));
    EXPECT_TRUE(engine().quit_requested());
    EXPECT_EQ(forwarded, 3); // every event is handed on, the window's own too
}

TEST_F(RenderTest, FullscreenKeyTogglesAndTheSizeFollows) {
    engine::Window& window = *render().window();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    bool before = window.fullscreen();
    // The key counts as handled even when the switch itself fails.
    EXPECT_TRUE(window.handle(key));
    // Some drivers cannot go fullscreen; then the window says so and stays as it was.
    if (window.fullscreen() == before) {
        EXPECT_TRUE(engine::Log::contains("render: cannot switch fullscreen: " + std::string(SDL_GetError())));
    }
    // The size after a switch depends on the display, so it is only required to be positive.
    EXPECT_GT(window.width(), 0);
    EXPECT_GT(window.height(), 0);
}

} // namespace
