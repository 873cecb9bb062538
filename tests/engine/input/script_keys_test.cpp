/*
 * Drives keyboard input from JSON scripts and checks what a component reads from it frame by
 * frame. Each script goes through one parse helper, and a good one becomes a runner subsystem that
 * presses and releases keys as frames advance. The watcher from the fixture records the result,
 * while bad scripts must already fail in parsing, before a frame runs.
 */
#include <gtest/gtest.h>

#include "engine/core/script.h"
#include "engine/core/subsystem_registry.h"
#include "input_fixture.h"

namespace test {
namespace {

using engine::Input;
using engine::ScriptRunner;

std::optional<ScriptRunner> parse(const std::string& text, std::string& error) {
    return ScriptRunner::parse(text, "keys.json", error);
}

TEST_F(InputTest, ScriptKeyStepsPressAndReleaseForTheGame) {
    watcher->key = SDL_SCANCODE_ESCAPE;
    std::string error;
    auto script = parse(R"([{"key_down": "Escape"}, {"frames": 2}, {"key_up": "Escape"}, {"frames": 1},
                            {"key_down": "Escape"}, {"key_up": "Escape"}, {"frames": 1}])",
                        error);
    ASSERT_TRUE(script) << error;
    // Added after the input subsystem, as the program does.
    ScriptRunner* runner = engine().add_subsystem(std::make_unique<ScriptRunner>(std::move(*script)));
    // Stops at a quit request or after 20 frames, so a script that never ends fails the checks
    // below instead of hanging the test.
    for (int i = 0; i < 20 && !engine().quit_requested(); ++i)
        frames(1);
    EXPECT_TRUE(runner->finished());
    EXPECT_FALSE(runner->failed()) << runner->failure();
    // Down then held over the two frames; up; then a press and release within one frame.
    ASSERT_GE(watcher->seen.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(watcher->seen.begin(), watcher->seen.begin() + 5),
              (std::vector<std::string>{"DH", "H", "U", "DU", ""}));
    // Escape also reads as back, but only in the frame it goes down: the second frame still holds
    // the key and reads false.
    EXPECT_EQ(watcher->back[0], true);
    EXPECT_EQ(watcher->back[1], false);
}

TEST_F(InputTest, ScriptKeyNamesAreSdlNames) {
    const char* names[] = {"Left", "Right", "Up", "Down", "Space", "A", "Return", "AC Back", "F11"};
    for (const char* name : names) {
        std::string error;
        // For Left the pieces join into [{"key_down": "Left"}].
        EXPECT_TRUE(parse(std::string(R"([{"key_down": ")") + name + "\"}]", error)) << name << ": " << error;
    }
    std::string error;
    // Asserted first because the same text is parsed again below and dereferenced unchecked.
    ASSERT_TRUE(parse(R"([{"key_down": "Left"}])", error));
    engine().add_subsystem(
        std::make_unique<ScriptRunner>(std::move(*parse(R"([{"key_down": "Left"}])", error))));
    frames(1);
    // The raw key state is at full deflection after one frame, whereas the smoothed axis would
    // still be on its way.
    EXPECT_EQ(Input::key_axis("Horizontal"), -1.0f);
}

TEST_F(InputTest, AScriptWithABadKeyStepIsRejectedWhenReadNamingTheStep) {
    struct Bad {
        const char* script;
        const char* says;
    };
    const Bad cases[] = {
        {R"([{"frames": 1}, {"key_down": "Escpae"}])",
         "keys.json: step 2 {\"key_down\":\"Escpae\"}: \"key_down\" needs"},
        {R"([{"key_up": 27}])", "keys.json: step 1 {\"key_up\":27}: \"key_up\" needs"},
        {R"([{"key_up": ""}])", "keys.json: step 1"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        EXPECT_FALSE(parse(c.script, error));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the message may change freely.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    }
}

TEST(InputRegistration, TheInputSubsystemIsRegisteredForThePrograms) {
    EXPECT_TRUE(engine::SubsystemRegistry::has("input"));
}

} // namespace
} // namespace test
