/*
 * Checks how presses, releases and repeats of keys and controller buttons turn into the edges that
 * components read. Tests change the input between frames, by direct calls or by SDL events, and
 * then run a frame in which the shared watcher records what it sees. The record is compared frame
 * by frame, and some tests also ask Input directly. An edge must be gone after one frame, while a
 * held state lasts until a release or a loss of focus.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "input_fixture.h"

namespace test {

// Stands outside the unnamed namespace because KeyWatcher is declared in namespace test, in a
// header that several test sources include.
BUSWAY_REGISTER(KeyWatcher) {}

namespace {

using engine::Input;

// Between frames a test plays the part of the pump: 'p' presses the key, 'r' releases it,
// in the order written; each string is one frame.
struct EdgeCase {
    const char* name;
    std::vector<std::string> actions;
    // What the watcher recorded, one entry for each string in actions, so both lists need the same
    // length.
    std::vector<std::string> seen;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyEdges : public InputTest, public testing::WithParamInterface<EdgeCase> {};

// All actions of a string land before its frame runs, so several edges can share one frame. With
// {"p", "rp", ""} the second frame sees the release and the new press together and ends held,
// giving "DHU"; the third has only "H".
TEST_P(KeyEdges, ComponentsSeeEachEdgeForExactlyOneFrame) {
    const EdgeCase& c = GetParam();
    for (const std::string& frame : c.actions) {
        for (char a : frame) {
            if (a == 'p')
                Input::press_key(SDL_SCANCODE_SPACE);
            else
                Input::release_key(SDL_SCANCODE_SPACE);
        }
        frames(1);
    }
    EXPECT_EQ(watcher->seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Input, KeyEdges,
    testing::Values(EdgeCase{"PressHoldRelease", {"p", "", "", "r", ""}, {"DH", "H", "H", "U", ""}},
                    EdgeCase{"PressAndReleaseInOneFrame", {"pr", ""}, {"DU", ""}},
                    EdgeCase{"ReleaseAndPressAgainInOneFrame", {"p", "rp", ""}, {"DH", "DHU", "H"}},
                    // The platform repeats a held key's down; it is not a fresh press.
                    EdgeCase{"RepeatedPressIsNoNewEdge", {"p", "p", "r"}, {"DH", "H", "U"}},
                    EdgeCase{"ReleaseOfAnUnheldKeyIsNoEdge", {"r", ""}, {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, BackKeyComesFromEscapeTheDeviceBackKeyAndTheControllerBack) {
    struct Source {
        const char* name;
        void (*press)();
        void (*release)();
    };
    // Lambdas without captures convert to plain function pointers, which lets keys and controller
    // buttons share one table.
    const Source sources[] = {
        {"Escape", [] { Input::press_key(SDL_SCANCODE_ESCAPE); },
         [] { Input::release_key(SDL_SCANCODE_ESCAPE); }},
        {"device back", [] { Input::press_key(SDL_SCANCODE_AC_BACK); },
         [] { Input::release_key(SDL_SCANCODE_AC_BACK); }},
        {"controller back", [] { Input::press_controller_button(SDL_CONTROLLER_BUTTON_BACK); },
         [] { Input::release_controller_button(SDL_CONTROLLER_BUTTON_BACK); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // The watcher keeps recording across sources, so each round starts from an empty list and
        // its three frames give exactly three entries: the press, the hold and the release. Only
        // the first is true, since back_pressed reports the edge and back_held the state.
        watcher->back.clear();
        s.press();
        frames(1);
        EXPECT_TRUE(Input::back_held());
        frames(1);
        s.release();
        frames(1);
        EXPECT_FALSE(Input::back_held());
        EXPECT_EQ(watcher->back, (std::vector<bool>{true, false, false}));
    }
    // Other keys and buttons are not the back key.
    watcher->back.clear();
    Input::press_key(SDL_SCANCODE_BACKSPACE);
    Input::press_controller_button(SDL_CONTROLLER_BUTTON_B);
    frames(1);
    EXPECT_EQ(watcher->back, (std::vector<bool>{false}));
}

TEST_F(InputTest, EventsFromThePumpReachTheSameFrameAndRepeatsAreIgnored) {
    std::vector<SDL_Event> queue;
    Input::set_event_pump([&queue] {
        for (const SDL_Event& e : queue)
            Input::handle_event(e);
        // Without this the same events would be delivered again by the next frame's pump.
        queue.clear();
    });
    auto key = [](Uint32 type, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        e.key.repeat = repeat;
        return e;
    };
    queue = {key(SDL_KEYDOWN, 0)};
    frames(1);
    // Two repeats in one frame must still read as a plain hold, with no second "D".
    queue = {key(SDL_KEYDOWN, 1), key(SDL_KEYDOWN, 1)};
    frames(1);
    queue = {key(SDL_KEYUP, 0)};
    frames(1);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"DH", "H", "U"}));
}

TEST_F(InputTest, LosingTheWindowFocusLetsGoOfEveryKeyAndButton) {
    Input::press_key(SDL_SCANCODE_W);
    Input::press_key(SDL_SCANCODE_SPACE);
    Input::press_controller_button(SDL_CONTROLLER_BUTTON_A);
    frames(1);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Handed over between frames, without a pump. The watcher's next entry is "U", so a lost focus
    // gives held keys a real up edge and components can react as to a normal release.
    Input::handle_event(focus);
    frames(1);
    EXPECT_FALSE(Input::key_held(SDL_SCANCODE_W));
    EXPECT_FALSE(Input::controller_button_held(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(Input::axis("Vertical"), 0.0f);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"DH", "U"}));
}

TEST_F(InputTest, ControllerButtonsHaveEdgesLikeKeys) {
    Input::press_controller_button(SDL_CONTROLLER_BUTTON_A);
    // Edges can be read as soon as the button changes, before a frame runs; the frame then uses
    // them up, while the held state stays.
    EXPECT_TRUE(Input::controller_button_down(SDL_CONTROLLER_BUTTON_A));
    frames(1);
    EXPECT_FALSE(Input::controller_button_down(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::controller_button_held(SDL_CONTROLLER_BUTTON_A));
    Input::release_controller_button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Input::controller_button_up(SDL_CONTROLLER_BUTTON_A));
    frames(1);
    EXPECT_FALSE(Input::controller_button_up(SDL_CONTROLLER_BUTTON_A));
    // Out-of-range codes from a damaged event are ignored, not indexed.
    Input::press_key(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5));
    Input::press_controller_button(SDL_CONTROLLER_BUTTON_INVALID);
    EXPECT_FALSE(Input::key_held(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5)));
    EXPECT_FALSE(Input::controller_button_held(SDL_CONTROLLER_BUTTON_INVALID));
}

} // namespace
} // namespace test
