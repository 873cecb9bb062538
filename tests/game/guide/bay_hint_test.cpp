#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "game/guide/bay_hint.h"

namespace {

using game::BayAdvice;

// A bay as the level's bays are laid out: four 1 m corner markers, 1.8 m apart across and
// 8.4 m along, the bay facing `heading` degrees from -z (turning toward +x); and a city bus
// 9.6 m long and 2.5 m wide, `along` metres ahead of the bay's middle, `side` to its right,
// turned `slant` degrees from the bay's way.
struct Placement {
    float heading = 0;
    float along = 0, side = 0, slant = 0;
    float speed_kmh = 0;
};

glm::vec2 way(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), -std::cos(r)};
}

game::BayHint advise(const Placement& p) {
    const glm::vec2 fwd = way(p.heading), right{-fwd.y, fwd.x};
    const glm::vec2 middle{30.0f, -80.0f};
    std::array<game::BayCornerSpot, 4> corners;
    // front left, front right, rear left, rear right
    const float spots[4][2] = {{-0.9f, 4.2f}, {0.9f, 4.2f}, {-0.9f, -4.2f}, {0.9f, -4.2f}};
    for (int i = 0; i < 4; ++i) corners[i] = {middle + right * spots[i][0] + fwd * spots[i][1], 0.5f};
    game::BusFootprint bus;
    bus.centre = middle + fwd * p.along + right * p.side;
    bus.forward = way(p.heading + p.slant);
    return game::bay_hint(corners, fwd, bus, p.speed_kmh);
}

TEST(BayHint, SaysWhichWayToMoveAndWhichCornersAreMissing) {
    struct Case {
        const char* what;
        Placement at;
        BayAdvice advice;
        const char* line; // the start of the line shown
    } cases[] = {
        {"in the middle", {0, 0, 0, 0, 0}, BayAdvice::Covered, ""},
        {"a little ahead, still in", {0, 0.9f, 0, 0, 0}, BayAdvice::Covered, ""},
        {"stopped 1.5 m short", {0, -2.6f, 0, 0, 0}, BayAdvice::PullForward, "PULL FORWARD 2 m: both front corners missed"},
        {"still rolling in, short", {0, -2.6f, 0, 0, 18}, BayAdvice::None, ""},
        {"stopped a bus length short", {0, -12.0f, 0, 0, 0}, BayAdvice::PullForward, "PULL FORWARD 11 m: all 4 corners missed"},
        {"rolled 2.5 m past", {0, 3.6f, 0, 0, 14}, BayAdvice::BackUp, "BACK UP 3 m: past the bay, both rear corners missed"},
        {"stopped well past", {0, 12.1f, 0, 0, 0}, BayAdvice::BackUp, "BACK UP 11 m"},
        {"at a slant", {0, 0, 0, 15, 0}, BayAdvice::StraightenUp, "STRAIGHTEN UP"},
        {"straight but too far right", {0, 0, 1.2f, 0, 0}, BayAdvice::SteerLeft, "TOO FAR RIGHT"},
        {"straight but too far left", {0, 0, -1.2f, 0, 0}, BayAdvice::SteerRight, "TOO FAR LEFT"},
        {"a bay facing east, short", {90, -3.6f, 0, 0, 0}, BayAdvice::PullForward, "PULL FORWARD 3 m"},
        {"a bay facing south-west, past", {225, 2.0f, 0, 0, 3}, BayAdvice::BackUp, "BACK UP 1 m"},
        // Not parking at this bay at all: nothing to say.
        {"the other way round", {0, 0, 0, 180, 0}, BayAdvice::None, ""},
        {"across the bay", {0, 0, 0, 90, 0}, BayAdvice::None, ""},
        {"in the next lane", {0, 0, 7.0f, 0, 0}, BayAdvice::None, ""},
        {"a block short", {0, -40.0f, 0, 0, 0}, BayAdvice::None, ""},
        {"a block past", {0, 40.0f, 0, 0, 0}, BayAdvice::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::BayHint hint = advise(c.at);
        EXPECT_EQ(hint.advice, c.advice);
        EXPECT_EQ(hint.line.rfind(c.line, 0), 0u) << hint.line;
        if (c.line[0] == 0) {
            EXPECT_TRUE(hint.line.empty()) << hint.line;
        }
    }
}

TEST(BayHint, NamesTheCornersTheBusMisses) {
    // Short and off to the left: the front corners and the right one behind.
    game::BayHint hint = advise({0, -2.6f, -1.3f, 0, 0});
    EXPECT_EQ(hint.advice, BayAdvice::PullForward);
    EXPECT_EQ(hint.missed, (std::array<bool, 4>{true, true, false, true}));
    EXPECT_EQ(hint.line, "PULL FORWARD 2 m, 1 m RIGHT: 3 corners missed");

    // Turned to the right: its nose swings off the front left marker, its tail off the rear right.
    hint = advise({0, 0, 0, 15, 0});
    EXPECT_EQ(hint.missed, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_NE(hint.line.find("front left, rear right corners missed"), std::string::npos) << hint.line;
}

} // namespace
