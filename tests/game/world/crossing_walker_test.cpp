#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "game/world/crossing_walker.h"
#include "world_fixture.h"

namespace {

using nlohmann::json;

/// A road along Z with a crossing over it at z = 0: a walker on the left kerb (x = -6) who
/// walks over to the right one (x = 6) at 1.2 m/s, rests 3 s and comes back.
json crossing(float first_wait) {
    json walker = {
        {"name", "Walker"}, {"tag", "passenger"}, {"position", {-6, 0, 0}},
        {"components",
         {{{"type", "CrossingWalker"}, {"way", "/Way"}, {"speed", 1.2}, {"wait", 3}, {"first_wait", first_wait}},
          {{"type", "BoxCollider"}, {"is_trigger", true}, {"center", {0, 0.9, 0}}, {"size", {0.6, 1.8, 0.6}}}}},
        {"children", {{{"template", "HumanoidRig"}, {"name", "Body"}}}}};
    json way = {{"name", "Way"},
                {"children", {{{"name", "Left"}, {"position", {-6, 0, 0}}}, {{"name", "Right"}, {"position", {6, 0, 0}}}}}};
    return json::array({way, walker});
}

class CrossingWalkerTest : public test::WorldTest {
protected:
    game::CrossingWalker* walker() { return at("/Walker")->get_component<game::CrossingWalker>(); }
    float x() { return at("/Walker")->world_position().x; }
    bool walking_animation() {
        auto* a = at("/Walker")->get_component_in_children<engine::Animator>(true);
        return a && a->get_bool("iswalk") && !a->get_bool("isidle");
    }
};

TEST_F(CrossingWalkerTest, StepsOutOnlyWhenTheBusIsFarEnoughOffToStop) {
    struct Case {
        const char* name;
        bool bus;
        float bus_z;    ///< where the bus's centre starts, along the road
        float bus_vz;   ///< how fast it moves along z (m/s)
        bool steps_out; ///< by the time the walker's first wait is over
    };
    const Case cases[] = {
        {"no bus at all", false, 0, 0, true},
        {"the bus standing 40 m off", true, 40, 0, true},
        {"the bus standing 15 m off", true, 15, 0, false},
        {"the bus standing on the crossing", true, 3, 0, false},
        {"the bus coming at 10 m/s from 45 m", true, 45, -10, false},
        {"the bus creeping up from 45 m", true, 45, -2, true},
        {"the bus coming at 10 m/s from 80 m", true, 80, -10, true},
        {"the bus just past and driving away", true, -8, -10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene().clear();
        frames(1);
        load(crossing(0.5f));
        engine::Node* b = c.bus ? bus({0, 1.5f, c.bus_z}) : nullptr;
        for (int f = 0; f < frames_for(0.6); ++f) {
            if (b) b->set_local_position(b->local_position() + glm::vec3(0, 0, c.bus_vz / 60.0f));
            frames(1);
        }
        EXPECT_EQ(walker()->crossing(), c.steps_out);
        EXPECT_EQ(x() > -5.99f, c.steps_out);
        EXPECT_EQ(walking_animation(), c.steps_out);
    }
}

TEST_F(CrossingWalkerTest, CrossesRestsOnTheFarPavementAndComesBack) {
    load(crossing(0.5f));
    frames(frames_for(1.0));
    ASSERT_TRUE(walker()->crossing());
    EXPECT_NEAR(x(), -6 + 1.2f * 0.5f, 0.1f);
    EXPECT_GT(at("/Walker")->forward().x, 0.99f); // facing the way over
    EXPECT_TRUE(walking_animation());

    frames(frames_for(10.0)); // 12 m at 1.2 m/s: over after 10.5 s
    EXPECT_FALSE(walker()->crossing());
    EXPECT_FLOAT_EQ(x(), 6);
    EXPECT_FALSE(walking_animation());
    EXPECT_LT(walker()->walk_direction().x, -0.99f); // the next crossing is back

    frames(frames_for(2.5)); // 3 s of rest
    EXPECT_FALSE(walker()->crossing());
    frames(frames_for(1.0));
    EXPECT_TRUE(walker()->crossing());
    EXPECT_LT(x(), 6);
    EXPECT_LT(at("/Walker")->forward().x, -0.99f);
    frames(frames_for(10.5));
    EXPECT_FLOAT_EQ(x(), -6);
}

TEST_F(CrossingWalkerTest, StandsBeforeSomethingSolidInTheWayAndWalksOnWhenItHasGone) {
    load(crossing(0.0f));
    // A bus standing on the crossing after the walker set off.
    frames(2);
    engine::Node* b = bus({2, 1.5f, 0});
    frames(frames_for(8.0));
    EXPECT_TRUE(walker()->crossing());
    EXPECT_TRUE(walker()->paused());
    EXPECT_FALSE(walking_animation());
    // Short of the bus's side (x = 0.75), body and all.
    EXPECT_LT(x(), 0.75f - 0.3f);
    EXPECT_GT(x(), 0.75f - 0.3f - 1.5f);
    const float stood = x();
    frames(frames_for(2.0));
    EXPECT_FLOAT_EQ(x(), stood);

    engine::destroy(b);
    frames(frames_for(1.0));
    EXPECT_FALSE(walker()->paused());
    EXPECT_TRUE(walking_animation());
    EXPECT_GT(x(), stood + 1.0f);
}

TEST_F(CrossingWalkerTest, OnlyWalkersOnActiveNodesAreListedForDriversToSee) {
    load(crossing(0.0f));
    frames(1);
    auto listed = [&] {
        const auto all = game::CrossingWalker::all();
        return std::find(all.begin(), all.end(), walker()) != all.end();
    };
    EXPECT_TRUE(listed());
    at("/Walker")->set_active(false);
    EXPECT_FALSE(listed());
    at("/Walker")->set_active(true);
    EXPECT_TRUE(listed());
    engine::destroy(at("/Walker"));
    frames(1);
    EXPECT_TRUE(game::CrossingWalker::all().empty());
}

} // namespace
