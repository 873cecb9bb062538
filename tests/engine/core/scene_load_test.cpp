/*
 * Drives scene loads frame by frame and checks what survives them, what wakes in which order, and
 * how requests fail or replace each other. The fixture writes small JSON scenes into a temporary
 * folder and registers them as the build list. load_now and load_file_now swap the scene within
 * the call, while SceneManager::load and load_async leave a request that is carried out at the end
 * of a frame, so tests must run frames() before looking at the result. Components report back
 * through static counters and the shared journal, which have to be reset between tests.
 */
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using test::Recorder;
using Journal = std::vector<std::string>;

/// The game's singleton pattern: the first one keeps itself across loads; one that a
/// later scene brings finds it there and destroys itself on waking.
class Keeper : public engine::Component {
    BUSWAY_COMPONENT(Keeper)
public:
    // Static, so it outlasts the engine of a single test. The fixture resets it during set-up and
    // again after the base teardown, so that no test starts with a Keeper from the one before.
    static inline Ref<Keeper> instance;
    static inline int starts = 0;
    static inline int destroys = 0;
    int visits = 0;
    int pings = 0;

    void on_wake() override {
        if (instance && instance.get() != this) {
            // Returning here keeps the newcomer from taking over instance or marking its own node
            // as kept. It is destroyed before it starts, so it adds to destroys but not to starts.
            engine::destroy(&node());
            return;
        }
        instance = this;
        Scene::keep_across_loads(&node());
    }
    void on_start() override { ++starts; }
    void on_destroy() override { ++destroys; }
    void Ping() { ++pings; }
};

// "visits" lets each scene file give its Keeper a different value, which shows whose state
// survived. Ping must be registered because call_later looks it up by name.
BUSWAY_REGISTER(Keeper) {
    type.field("visits", &Keeper::visits).op("Ping", &Keeper::Ping);
}

/// Looks another node up by name when it wakes, as managers do for their companions.
class Finder : public engine::Component {
    BUSWAY_COMPONENT(Finder)
public:
    static inline int found = 0;
    static inline int found_recorder = 0;
    std::string looks_for;

    void on_wake() override {
        Node* other = Scene::find(looks_for);
        found += other != nullptr;
        // The && guards against a node that was not found. The result is a bool, so one Finder
        // adds at most 1 to each counter.
        found_recorder += other && other->get_component<Recorder>();
    }
};

BUSWAY_REGISTER(Finder) { type.field("looks_for", &Finder::looks_for); }

class SceneLoad : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Keeper::instance.reset();
        Keeper::starts = Keeper::destroys = 0;
        Recorder::journal().clear();
        // Per-frame entries such as "Depot.physics" stay out of the journal unless a test switches
        // them on around its own frames.
        Recorder::record_frames = false;
        write("depot", R"({"nodes": [
            {"name": "Manager", "components": [{"type": "Keeper", "visits": 1}]},
            {"name": "Depot", "components": [{"type": "Recorder"}]}]})");
        write("route", R"({"nodes": [
            {"name": "Manager", "components": [{"type": "Keeper", "visits": 2}]},
            {"name": "Route", "components": [{"type": "Recorder"}]}]})");
        write("broken", R"({"nodes": [{"name": "Route", "components": [{"type": "NoSuchType"}]}]})");
        // The position in this list is the build index: depot is 0, route 1 and broken 2, so 3 is
        // the first index without a scene.
        engine().scenes().set_build_list({{"depot", m_assets / "depot.json"},
                                          {"route", m_assets / "route.json"},
                                          {"broken", m_assets / "broken.json"}});
    }
    void TearDown() override {
        EngineTest::TearDown();
        Keeper::instance.reset();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(m_assets / (name + ".json")) << text;
    }
    // The order is part of what callers compare: roots kept from the old scene come before those
    // the load brings in, as in Manager, Bus, Route.
    std::vector<std::string> root_names() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < scene().root_count(); ++i)
            out.push_back(scene().root(i)->name());
        return out;
    }

    test::TempDir m_assets;
};

/// A value a scene's components share, and what its last owner saw of it when destroyed.
struct Tally {
    // A scene that has no Tally yet gets one starting from 0 when shared<Tally>() is called, so a
    // scene without Counters reads 0.
    int count = 0;
};

/// Counts into the scene's shared tally when it starts, and reads it when destroyed.
class Counter : public engine::Component {
    BUSWAY_COMPONENT(Counter)
public:
    // No count in these tests can be -1, so a destroy that never ran is told apart from one that
    // read 0.
    static inline int seen_at_destroy = -1;
    void on_start() override { ++Scene::current().shared<Tally>().count; }
    void on_destroy() override { seen_at_destroy = Scene::current().shared<Tally>().count; }
};

BUSWAY_REGISTER(Counter) {}

TEST_F(SceneLoad, SharedValuesLastOneLoadAndGoAfterItsNodes) {
    write("counted", R"({"nodes": [{"name": "A", "components": [{"type": "Counter"}]},
                                     {"name": "B", "components": [{"type": "Counter"}]}]})");
    engine().scenes().set_build_list({{"counted", m_assets / "counted.json"}, {"depot", m_assets / "depot.json"}});
    ASSERT_TRUE(engine().scenes().load_now(0));
    frames(2);
    // This reference is good only until the next load or clear, so the cases below ask for the
    // value afresh each time.
    Tally& tally = scene().shared<Tally>();
    EXPECT_EQ(tally.count, 2);
    EXPECT_EQ(&scene().shared<Tally>(), &tally) << "one value per type";

    struct Case {
        const char* how;
        // ASSERT_TRUE inside these lambdas returns from the lambda only, so after a failed load
        // the loop still goes on to its checks.
        std::function<void()> leave;
        int fresh; ///< the count once the next frame has run
    } cases[] = {
        {"a load of the same scene again", [&] { ASSERT_TRUE(engine().scenes().load_now(0)); }, 2},
        {"a load of another scene (with a node kept across loads)", [&] { ASSERT_TRUE(engine().scenes().load_now(1)); },
         0},
        {"clearing the scene", [&] { scene().clear(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(engine().scenes().load_now(0));
        frames(1);
        // The two Counters have brought the count to 2 during the frame, so adding 40 makes 42. No
        // count from a fresh scene gives that number, so seeing it on destroy proves the old value
        // was still there. Afterwards a reload of the same scene counts to 2 again, and the other
        // two ways out leave 0.
        scene().shared<Tally>().count += 40;
        Counter::seen_at_destroy = -1;
        c.leave();
        EXPECT_EQ(Counter::seen_at_destroy, 42) << "the leaving nodes still see the value";
        frames(1);
        EXPECT_EQ(scene().shared<Tally>().count, c.fresh);
    }
}

TEST_F(SceneLoad, AKeptSingletonSurvivesAndTheNewcomerDestroysItself) {
    ASSERT_TRUE(engine().scenes().load_now(0));
    frames(1);
    // A second reference to the first Keeper, so that the static one can be compared with it after
    // each load.
    Ref<Keeper> kept = Keeper::instance;
    ASSERT_TRUE(kept);
    kept->visits = 7;
    kept->call_later("Ping", 0.5); // must outlive the load

    SceneManager::load("route");
    frames(1);
    EXPECT_EQ(Keeper::instance, kept) << "the newcomer did not take over";
    EXPECT_EQ(Scene::find("Manager"), &kept->node()) << "a find never returns the newcomer";
    // The root list is read only after this second frame. After the first, the newcomer has
    // already woken and asked for its own destruction, and the checks above need just the kept
    // node to be the one found.
    frames(1);
    EXPECT_EQ(root_names(), (std::vector<std::string>{"Manager", "Route"}));
    EXPECT_EQ(kept->visits, 7) << "the kept one keeps its state; the file's value went to the newcomer";
    EXPECT_EQ(Keeper::starts, 1) << "the kept one starts once, the newcomer never";
    EXPECT_EQ(Keeper::destroys, 1);
    frames(30);
    EXPECT_EQ(kept->pings, 1) << "its delayed call went on across the load";

    // Going back to depot brings in one more Manager, whose Keeper again finds the kept one and
    // destroys itself, so destroys goes from 1 to 2.
    SceneManager::load(0);
    frames(2);
    EXPECT_EQ(root_names(), (std::vector<std::string>{"Manager", "Depot"}));
    EXPECT_EQ(Keeper::instance, kept);
    EXPECT_EQ(Keeper::destroys, 2);
}

TEST_F(SceneLoad, KeepingAChildKeepsItsWholeRoot) {
    ASSERT_TRUE(engine().scenes().load_now(0));
    Node* bus = scene().create("Bus");
    Node* seat = bus->create_child("Cab")->create_child("Seat");
    // The mark is set on the grandchild but read back from the root, because whole root trees are
    // kept.
    Scene::keep_across_loads(seat);
    EXPECT_TRUE(bus->kept_across_loads());
    SceneManager::load(1);
    frames(2);
    // Manager stays through its own Keeper and Bus through Seat. Depot leaves, and the Manager
    // that route brings destroys itself, which leaves these three.
    EXPECT_EQ(root_names(), (std::vector<std::string>{"Manager", "Bus", "Route"}));
    // Comparing pointers shows that the very same node moved over and not a copy of it.
    EXPECT_EQ(scene().find_path("/Bus/Cab/Seat"), seat);
}

TEST_F(SceneLoad, AWakingComponentFindsEveryNodeOfItsScene) {
    // Earlier and later in the file, at the top and deep down.
    write("companions", R"({"nodes": [
        {"name": "Early", "components": [{"type": "Recorder"}]},
        {"name": "Manager", "components": [
            {"type": "Finder", "looks_for": "Early"}, {"type": "Finder", "looks_for": "Late"},
            {"type": "Finder", "looks_for": "Deep"}]},
        {"name": "Late", "components": [{"type": "Recorder"}],
         "children": [{"name": "Deep", "components": [{"type": "Recorder"}]}]}]})");
    // The fixture resets Keeper's counters but not these, so the test has to do it before loading.
    Finder::found = Finder::found_recorder = 0;
    ASSERT_TRUE(engine().scenes().load_file_now(m_assets / "companions.json"));
    EXPECT_EQ(Finder::found, 3) << "the scene's nodes are all in place before the first wakes";
    EXPECT_EQ(Finder::found_recorder, 3);
    // Manager is absent because it carries Finders and no Recorder. Late comes before Deep, so a
    // parent wakes ahead of its child.
    EXPECT_EQ(Recorder::journal(), (Journal{"Early.wake", "Early.enable", "Late.wake", "Late.enable", "Deep.wake",
                                            "Deep.enable"}))
        << "in file order, each component woken and enabled in turn";
}

struct RequestCase {
    const char* name;
    std::function<void()> request;
    int index;         ///< active index afterwards
    const char* root;  ///< a root node of the scene afterwards
    const char* error; ///< the one error line, or ""
};

// Each request is made with depot active, so a refused one must end at index 0 with Depot in
// place. An error of "*" asks for one error line without pinning its text.
const RequestCase k_requests[] = {
    {"by index", [] { SceneManager::load(1); }, 1, "Route", ""},
    {"by name", [] { SceneManager::load("route"); }, 1, "Route", ""},
    {"the last of two requests wins",
     [] {
         SceneManager::load(1);
         SceneManager::load("depot");
     },
     0, "Depot", ""},
    {"an unknown index", [] { SceneManager::load(3); }, 0, "Depot", "no scene at build index 3"},
    {"a negative index", [] { SceneManager::load(-1); }, 0, "Depot", "no scene at build index -1"},
    {"an unknown name", [] { SceneManager::load("garage"); }, 0, "Depot",
     "no scene named \"garage\" in the build list"},
    {"a broken scene file", [] { SceneManager::load("broken"); }, 0, "Depot", "*"},
};

TEST_F(SceneLoad, LoadRequestsByIndexAndName) {
    for (const RequestCase& c : k_requests) {
        SCOPED_TRACE(c.name);
        // Brings depot back, since the case before may have left route active.
        ASSERT_TRUE(engine().scenes().load_now(0));
        frames(1);
        // Cleared before the request, so that an error counts whether it comes from the call
        // itself or from the frame after it.
        engine::Log::clear_capture();
        c.request();
        EXPECT_EQ(SceneManager::active_index(), 0) << "nothing changes before the end of the frame";
        frames(1);
        EXPECT_EQ(SceneManager::active_index(), c.index);
        EXPECT_NE(scene().find_node(c.root), nullptr);
        const auto& log = engine::Log::captured();
        if (*c.error == '\0') {
            EXPECT_TRUE(log.empty());
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].level, engine::LogLevel::Error);
            if (*c.error != '*') {
                EXPECT_EQ(log[0].text, c.error);
            }
        }
    }
}

TEST_F(SceneLoad, ALoadIsAppliedAtTheEndOfTheFrameThatAskedForIt) {
    ASSERT_TRUE(engine().scenes().load_now(0));
    frames(1);
    // Drops the wake, enable and start entries of the first load, so the journal begins with the
    // frame under test.
    Recorder::journal().clear();
    Recorder::record_frames = true;
    // Asked for in the middle of a frame, as a button's handler would.
    Recorder* depot = scene().find_node("Depot")->get_component<Recorder>();
    scene().find_node("Manager")->get_component<Keeper>()->call_later("Ping", 0);
    depot->call_later("Ping", 0);
    SceneManager::load("route");
    frames(2);
    Recorder::record_frames = false;
    // The first frame runs to Depot.late, with the zero-delay ping falling between frame and late.
    // Only then is Depot disabled and destroyed and Route woken and enabled. Route.start belongs
    // to the second frame, ahead of that frame's physics.
    EXPECT_EQ(Recorder::journal(), (Journal{"Depot.physics", "Depot.frame", "Depot.ping", "Depot.late",
                                            "Depot.disable", "Depot.destroy", "Route.wake", "Route.enable",
                                            "Route.start", "Route.physics", "Route.frame", "Route.late"}));
    EXPECT_EQ(SceneManager::active_name(), "route");
}

TEST_F(SceneLoad, AsyncLoadReportsProgressAndSwitchesAtAFrameEnd) {
    ASSERT_TRUE(engine().scenes().load_now(0));
    auto load = SceneManager::load_async("route");
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->is_done());
    EXPECT_LT(load->progress(), 1.0f);
    int waited = 0;
    // The file is read while frames go on, so the number of turns needed is not fixed. The limit
    // of 5000 turns, each sleeping at least a millisecond, makes a load that never finishes fail
    // the test instead of hanging it.
    while (!load->is_done() && waited < 5000) {
        EXPECT_NE(scene().find_node("Depot"), nullptr) << "the old scene runs on while the new one is read";
        EXPECT_EQ(SceneManager::active_index(), 0);
        float before = load->progress();
        // Progress moves in steps: until the load is done only 0 and 0.9 are accepted, and 1 goes
        // with is_done(). These checks come before frames(1), the step that may finish the load
        // and remove Depot.
        EXPECT_TRUE(before == 0.0f || before == 0.9f) << before;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frames(1);
        ++waited;
    }
    ASSERT_TRUE(load->is_done());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(SceneManager::active_index(), 1);
    EXPECT_EQ(scene().find_node("Depot"), nullptr);
    EXPECT_NE(scene().find_node("Route"), nullptr);
    EXPECT_TRUE(engine::Log::captured().empty());
}

struct SupersedeCase {
    const char* name;
    bool first_async;
    bool second_async;
};

// The remaining pair, two requests at once, is covered by k_requests.
const SupersedeCase k_supersede[] = {
    {"async, then async", true, true},
    {"async, then at once", true, false},
    {"at once, then async", false, true},
};

TEST_F(SceneLoad, ALaterRequestReplacesAnEarlierOneAndTheEarlierOneEnds) {
    for (const SupersedeCase& c : k_supersede) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine().scenes().load_now(0));
        engine::Log::clear_capture();
        Recorder::journal().clear();
        // A request made with load() returns no handle, so its pointer stays null and the checks
        // at the end skip it.
        std::shared_ptr<engine::AsyncLoad> first, second;
        if (c.first_async) {
            first = SceneManager::load_async("route");
        } else {
            SceneManager::load("route");
        }
        if (c.second_async) {
            second = SceneManager::load_async("depot");
        } else {
            SceneManager::load("depot");
        }
        // Waits on the manager and not on a handle, because the second request may not have one.
        for (int i = 0; i < 5000 && engine().scenes().has_request(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames(1);
        }
        // These extra frames give a replaced load time to be applied after all, which the checks
        // below would then notice.
        frames(3);
        EXPECT_EQ(SceneManager::active_name(), "depot") << "the last request wins";
        // Depot is active both before and after, so its name alone cannot show that route was
        // skipped. Route carries a Recorder, so waking it would have left this entry.
        EXPECT_EQ(std::count(Recorder::journal().begin(), Recorder::journal().end(), "Route.wake"), 0)
            << "the replaced scene was never built";
        if (first) {
            EXPECT_TRUE(first->is_done()) << "a replaced load must not leave its waiter hanging";
            // Being replaced counts as failed for whoever holds the handle, yet it is no error:
            // the log must stay empty.
            EXPECT_TRUE(first->failed());
        }
        if (second) {
            EXPECT_TRUE(second->is_done());
            EXPECT_FALSE(second->failed());
        }
        EXPECT_TRUE(engine::Log::captured().empty());
    }
}

TEST_F(SceneLoad, FailedAsyncLoadsLeaveTheSceneAsItWas) {
    ASSERT_TRUE(engine().scenes().load_now(0));
    // One name is in the build list but its file has an unknown component type; the other is not
    // in the list at all. Both must end the same way.
    for (const char* name : {"broken", "garage"}) {
        SCOPED_TRACE(name);
        engine::Log::clear_capture();
        auto load = SceneManager::load_async(name);
        // The handle is used without a null check, so load_async has to return one even for an
        // unknown name. If it is already done, the loop runs no frame.
        for (int i = 0; i < 5000 && !load->is_done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames(1);
        }
        ASSERT_TRUE(load->is_done());
        EXPECT_TRUE(load->failed());
        EXPECT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_EQ(SceneManager::active_index(), 0);
        EXPECT_NE(scene().find_node("Depot"), nullptr);
    }
}

} // namespace
