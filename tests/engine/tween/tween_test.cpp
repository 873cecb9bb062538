/*
 * Runs tweens frame by frame and checks where they leave their nodes, when they make their
 * completion calls, and how scene files describe them. A tween finds its completion by node and
 * operation name; here that is mostly a Catcher component, whose counter and last node the tests
 * read afterwards. Tests driven by tables make a fresh node for each case and drop it at the end.
 * The expected numbers rest on 60 frames making one second of game time at scale 1.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "support/engine_fixture.h"

using engine::Ease;
using engine::Node;
using engine::Tween;
using engine::TweenLoop;
using glm::vec2;
using glm::vec3;

namespace test {

/// Where completion calls land: counts them and keeps the node they were given.
class Catcher : public engine::Component {
    BUSWAY_COMPONENT(Catcher)
public:
    int calls = 0;
    // Compared with the node given to on_complete, to show that the argument arrived as well as
    // the call.
    engine::Ref<Node> last;
    void Landed(Node* n) {
        ++calls;
        last = n;
    }
    void Ping() { ++calls; }
    // Takes an int on purpose, so that a tween that passes a node cannot call it.
    void Count(int) {}
};
// These strings are the names that on_complete and a scene file's "call" field look up, so they
// must match the ones used in the tests.
BUSWAY_REGISTER(Catcher) {
    type.op("Landed", &Catcher::Landed).op("Ping", &Catcher::Ping).op("Count", &Catcher::Count);
}

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        catcher_node = scene().create("Catcher");
        catcher = catcher_node->add_component<Catcher>();
    }
    // Each node gets the name Dollar, and the log lines expected further down contain the path
    // /Dollar.
    Node* thing(vec3 at) {
        Node* n = scene().create("Dollar");
        n->set_local_position(at);
        return n;
    }
    // Runs a frame after the destroy call, before the next case creates another node of the same
    // name.
    void drop(Node* n) {
        engine::destroy(n);
        frames(1);
    }

    Node* catcher_node = nullptr;
    Catcher* catcher = nullptr;
};

TEST_F(TweenTest, EndsExactlyOnItsTargetAndCallsItsCompletionOnceWithItsArgument) {
    struct Case {
        Ease curve;
        bool goes_back_first;
    };
    const Case cases[] = {
        {Ease::Linear, false}, {Ease::InBack, true}, {Ease::OutElastic, false}, {Ease::OutBounce, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enum_name(c.curve));
        catcher->calls = 0;
        Node* dollar = thing(vec3(1, 2, 3));
        // The target is a vec2, so the move covers x and y only and z has to stay at 3.
        auto tween =
            Tween::move_to(dollar, vec2(10, -4), 0.5f, c.curve).on_complete(catcher_node, "Landed", dollar);

        int frames_run = 0;
        float lowest_x = 1;
        // The limit of 100 frames ends the loop if the tween never finishes. The frame count check
        // below then fails instead of the test hanging.
        while (tween.running() && frames_run < 100) {
            frames(1);
            ++frames_run;
            lowest_x = std::min(lowest_x, dollar->world_position().x);
            if (tween.running()) {
                EXPECT_EQ(catcher->calls, 0);
            }
        }
        EXPECT_NEAR(frames_run, 30, 1);                       // half a second at 60 frames a second
        EXPECT_EQ(dollar->world_position(), vec3(10, -4, 3)); // exactly, with z left alone
        EXPECT_EQ(catcher->calls, 1);
        EXPECT_EQ(catcher->last.get(), dollar);
        // The move is 9 units long and in-back dips about a tenth of that below its start, so x
        // falls from 1 to about 0.1, past the limit of 0.5. The other curves never go below 1.
        EXPECT_EQ(lowest_x < 1 - 0.5f, c.goes_back_first) << lowest_x;

        frames(60);
        EXPECT_EQ(catcher->calls, 1);
        EXPECT_EQ(dollar->world_position(), vec3(10, -4, 3));
        EXPECT_EQ(tween.get(), nullptr); // a finished tween from code leaves the node
        drop(dollar);
    }
}

// Completion calls count each arrival, not the whole run. With ping-pong, 45 frames are 30 out and
// 15 back, which gives x = 2 and one call; 120 frames are four legs, so x = 0 and four calls. With
// Loop, 45 frames are one full run and 15 frames from the start again, so x = 2 and one call.
// Without a loop the node stays at 4.
TEST_F(TweenTest, LoopsStartOverOrRunBackAndForth) {
    struct Case {
        TweenLoop loop;
        int frames;
        float x;
        int calls;
    };
    // To x = 4 over half a second, linear: every quarter second is 2 units.
    const Case cases[] = {
        {TweenLoop::PingPong, 15, 2, 0}, {TweenLoop::PingPong, 30, 4, 1}, {TweenLoop::PingPong, 45, 2, 1},
        {TweenLoop::PingPong, 60, 0, 2}, {TweenLoop::PingPong, 75, 2, 2}, {TweenLoop::PingPong, 120, 0, 4},
        {TweenLoop::Loop, 45, 2, 1},     {TweenLoop::Loop, 75, 2, 2},     {TweenLoop::None, 45, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::enum_name(c.loop) << " after " << c.frames);
        catcher->calls = 0;
        Node* n = thing(vec3(0));
        Tween::move_to(n, vec3(4, 0, 0), 0.5f).loop(c.loop).on_complete(catcher_node, "Ping");
        frames(c.frames);
        EXPECT_NEAR(n->world_position().x, c.x, 1e-3f);
        EXPECT_EQ(catcher->calls, c.calls);
        drop(n);
    }
}

// Destroys one side after 10 of the 30 frames the move takes, then runs well past its end. Without
// the target the move still arrives and only the call is dropped. Without the tweened node the
// tween ends with it and makes no call.
TEST_F(TweenTest, AGoneCompletionTargetOrNodeIsSkippedSafely) {
    struct Case {
        const char* name;
        bool destroy_target;
        bool destroy_node;
    };
    const Case cases[] = {{"target destroyed", true, false}, {"tweened node destroyed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* target = thing(vec3(0));
        auto* counter = target->add_component<Catcher>();
        Node* n = thing(vec3(0));
        auto tween = Tween::move_to(n, vec3(4, 0, 0), 0.5f).on_complete(target, "Landed", n);
        frames(10);
        if (c.destroy_target) engine::destroy(target);
        if (c.destroy_node) engine::destroy(n);
        frames(60);
        EXPECT_FALSE(tween.running());
        EXPECT_EQ(tween.get(), nullptr);
        if (c.destroy_target) {
            EXPECT_EQ(n->world_position(), vec3(4, 0, 0));
            drop(n);
        } else {
            // The counter belongs to the target node, so it may be read only in the case where
            // that node still lives.
            EXPECT_EQ(counter->calls, 0);
            drop(target);
        }
    }
}

// With a delay of 0.5, 60 frames are 30 of waiting and 30 of moving, which gives x = 2. At scale 0
// nothing moves, and at scale 2 the 15 frames count as half a second, again x = 2.
TEST_F(TweenTest, WaitsOutItsDelayAndFollowsGameTime) {
    struct Case {
        float delay;
        float scale;
        int frames;
        float x;
    };
    // To x = 4 over one second, linear.
    const Case cases[] = {
        {0.5f, 1, 30, 0}, {0.5f, 1, 60, 2}, {0.5f, 1, 90, 4}, {0, 0, 60, 0}, {0, 2, 15, 2}, {0, 2, 30, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", scale " << c.scale << ", " << c.frames);
        engine::Time::set_scale(c.scale);
        Node* n = thing(vec3(0));
        Tween::move_to(n, vec3(4, 0, 0), 1.0f).delay(c.delay);
        frames(c.frames);
        EXPECT_NEAR(n->world_position().x, c.x, 1e-3f);
        // The scale is global, so it is put back before the next case. The check above is an
        // EXPECT, which does not return on failure, so this line is reached either way.
        engine::Time::set_scale(1);
        drop(n);
    }
}

TEST_F(TweenTest, CancelledOrReplacedMovesStopWithoutTheirCall) {
    Node* n = thing(vec3(0));
    auto first = Tween::move_to(n, vec3(4, 0, 0), 1.0f).on_complete(catcher_node, "Ping");
    frames(30);
    // Starting a second move on the same node replaces the first, which stops halfway and never
    // pings. The single call counted below is therefore the second tween's.
    auto second = Tween::move_to(n, vec3(0, 8, 0), 0.5f).on_complete(catcher_node, "Landed", n);
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(second.running());
    frames(40);
    EXPECT_EQ(n->world_position(), vec3(0, 8, 0));
    EXPECT_EQ(catcher->calls, 1);
    EXPECT_EQ(catcher->last.get(), n);

    auto third = Tween::move_to(n, vec3(0, 0, 0), 1.0f).on_complete(catcher_node, "Ping");
    frames(30);
    third.cancel();
    // Read after the cancel and compared again 60 frames later. Halfway from y = 8 to 0 the node
    // stands at 4.
    vec3 stopped = n->world_position();
    frames(60);
    EXPECT_EQ(n->world_position(), stopped);
    EXPECT_NEAR(stopped.y, 4, 1e-3f);
    EXPECT_EQ(catcher->calls, 1);
    third.cancel(); // a second cancel of a gone tween does nothing
}

// The canvas stands at (100, 50), so the two spaces give different results. Reaching (640, 360)
// locally puts the icon at (740, 410) in the world, whereas a world space move would end with the
// world position at (640, 360).
TEST_F(TweenTest, CanvasSpaceMovesTheLocalPosition) {
    Node* canvas = thing(vec3(100, 50, 0));
    Node* icon = canvas->create_child("Icon");
    Tween::move_to(icon, vec2(640, 360), 0.25f).space(engine::TweenSpace::Canvas);
    frames(20);
    EXPECT_EQ(icon->local_position(), vec3(640, 360, 0));
    EXPECT_EQ(icon->world_position(), vec3(740, 410, 0));
}

// A completion that cannot be made must leave a log line that names the tweened node and the
// operation. The first case names an operation no component has, the second one whose parameter
// type does not fit the node.
TEST_F(TweenTest, ACompletionThatCannotBeCalledIsLogged) {
    struct Case {
        const char* op;
        const char* line;
    };
    const Case cases[] = {
        {"Vanish", "Tween on /Dollar: no component of /Catcher has an operation \"Vanish\""},
        {"Count", "Tween on /Dollar: Catcher.Count takes int, not a node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Empties the captured log, so that a line from an earlier case cannot satisfy this one.
        engine::Log::clear_capture();
        catcher->calls = 0;
        Node* n = thing(vec3(0));
        Tween::move_to(n, vec3(1, 0, 0), 0.1f).on_complete(catcher_node, c.op, n);
        frames(20);
        EXPECT_TRUE(engine::Log::contains(c.line));
        EXPECT_EQ(n->world_position(), vec3(1, 0, 0)); // the move itself goes on
        drop(n);
    }
}

// ---- Scene files ----------------------------------------------------------------------

namespace {

// Returns a scene with a Catcher node and a Dollar node at (1, 1, 0) that carries a Tween. The
// argument is spliced into the Tween's JSON object after its type, so it must be a list of members
// without braces or a leading comma.
std::string dollar_scene(const std::string& tween_fields) {
    return R"({"nodes": [
        {"name": "Catcher", "components": [{"type": "Catcher"}]},
        {"name": "Dollar", "position": [1, 1, 0], "components": [{"type": "Tween", )" +
           tween_fields + "}]}]}";
}

} // namespace

TEST_F(TweenTest, SceneFilesTweenByNameAndCallBackWithSelf) {
    // The scene brings its own /Catcher, so the fixture's node has to go first or the path could
    // find the wrong one.
    drop(catcher_node);
    std::string error;
    auto bp = engine::Blueprint::parse_scene(
        dollar_scene(R"("to": [5, 6, 7], "move_z": false, "seconds": 0.5, "ease": "in_back", "loop": "none",
                        "on_complete": {"target": "/Catcher#Catcher", "call": "Landed", "arg": "self"})"),
        "dollars.json", error);
    ASSERT_TRUE(bp) << error;
    // build() hands over the nodes, and each is moved into the running scene as a root.
    for (auto& n : bp->build())
        scene().add_root(std::move(n));
    frames(40);
    Node* dollar = scene().find_path("/Dollar");
    auto* caught = scene().find_path("/Catcher")->get_component<Catcher>();
    // The file asks for z = 7 but sets move_z to false, so z stays at the node's own 0.
    EXPECT_EQ(dollar->world_position(), vec3(5, 6, 0));
    EXPECT_EQ(caught->calls, 1);
    EXPECT_EQ(caught->last.get(), dollar);
    EXPECT_TRUE(dollar->get_component<Tween>()->is_finished()); // a scene's tween stays, to play again
}

// A bad field must stop the whole scene from parsing, with an error that names the file and lists
// what is accepted. An unknown word and a value of the wrong type get the same kind of message.
TEST_F(TweenTest, SceneFilesWithBadTweenFieldsAreRefused) {
    struct Case {
        const char* fields;
        const char* says;
    };
    const Case cases[] = {
        {R"("ease": "in_bak")", "expected an ease curve (\"linear\", \"in_quad\""},
        {R"("ease": 7)", "expected an ease curve"},
        {R"("loop": "forever")", "expected a loop kind (\"none\", \"loop\", \"ping_pong\")"},
        {R"("space": "screen")", "expected a space (\"world\", \"canvas\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string error;
        auto bp = engine::Blueprint::parse_scene(dollar_scene(c.fields), "dollars.json", error);
        EXPECT_FALSE(bp);
        EXPECT_NE(error.find("dollars.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace test
