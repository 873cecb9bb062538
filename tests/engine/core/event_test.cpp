/*
 * Tests an event's list of callbacks: adding, removing, clearing and raising, also when a callback
 * does these things during a raise. A table of cases subscribes callbacks to one static event and
 * states what the journal must hold after each of two raises; separate tests cover owners that are
 * destroyed and components that are switched off. Journal entries show order as well as calls, so
 * "B1" before "A1" means that B was called first, with true. The callbacks refer to a journal
 * local to the test, so the event is cleared before that journal goes.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace {

using Journal = std::vector<std::string>;

// Events are static lists in the game; one static here too, emptied for each case.
engine::Event<bool> g_changed;

// Owners only have to live; their ids are what the event keeps.
const engine::Object owner_a, owner_b, owner_c, owner_d;

// Two raises are recorded because a change made during the first may show only in the second, as
// with a callback that was added too late to run.
struct EventCase {
    const char* name;
    /// Subscribes the callbacks; they write "<owner><value>" to the journal.
    std::function<void(Journal&)> subscribe;
    Journal first;  ///< after raise(true)
    Journal second; ///< after a second raise(true)
};

// The callback keeps a reference to the journal and a bare pointer to the name, so both must
// outlive the subscription. With "B" and false it writes "B0".
auto writes(Journal& j, const char* who) {
    return [&j, who](bool v) { j.push_back(std::string(who) + (v ? "1" : "0")); };
}

const EventCase k_cases[] = {
    {"callbacks run in the order they were added",
     [](Journal& j) {
         g_changed.add(&owner_b, writes(j, "B"));
         g_changed.add(&owner_a, writes(j, "A"));
         g_changed.add(&owner_c, writes(j, "C"));
     },
     {"B1", "A1", "C1"},
     {"B1", "A1", "C1"}},
    {"one added during the raise waits for the next raise",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool v) {
             j.push_back("A");
             // The size is 2 only while A and B are alone. At the second raise it is 3, so D is
             // not added twice.
             if (g_changed.size() == 2) g_changed.add(&owner_d, writes(j, "D"));
             (void)v;
         });
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A", "B1"},
     {"A", "B1", "D1"}},
    {"one removed during the raise is not called, though it was subscribed when it began",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool) {
             j.push_back("A");
             // Runs at both raises; the second time B is already gone and the removal changes
             // nothing.
             g_changed.remove(&owner_b);
         });
         g_changed.add(&owner_b, writes(j, "B"));
         g_changed.add(&owner_c, writes(j, "C"));
     },
     {"A", "C1"},
     {"A", "C1"}},
    {"one removed and added again during the raise runs at the next one, at the end",
     [](Journal& j) {
         // `first` lives in the stored callback and must keep its value between raises. Were it
         // reset, the second raise would move C again and "c1" would not appear.
         g_changed.add(&owner_a, [&j, first = true](bool) mutable {
             j.push_back("A");
             if (!first) return;
             first = false;
             g_changed.remove(&owner_c);
             // The small "c" marks the new subscription. Neither "C1" nor "c1" shows in the first
             // raise: the old entry is removed before its turn and the new one has to wait.
             g_changed.add(&owner_c, writes(j, "c"));
         });
         g_changed.add(&owner_c, writes(j, "C"));
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A", "B1"},
     {"A", "B1", "c1"}},
    {"a callback that removes itself runs once",
     [](Journal& j) {
         g_changed.add(&owner_a, writes(j, "A"));
         g_changed.add(&owner_b, [&j](bool) {
             j.push_back("B");
             g_changed.remove(&owner_b);
         });
         g_changed.add(&owner_c, writes(j, "C"));
     },
     {"A1", "B", "C1"},
     {"A1", "C1"}},
    {"clearing during the raise ends this one and the next",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool) {
             j.push_back("A");
             // B is still waiting for its turn here, so neither this raise nor the next may reach
             // it.
             g_changed.clear();
         });
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A"},
     {}},
    {"a raise from inside a callback runs whole before the outer one goes on",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool v) {
             j.push_back(v ? "A1" : "A0");
             // Only a raise with true starts another, which ends the recursion. The outer raise
             // writes A1, the inner one A0 and B0, and then the outer goes on to B1.
             if (v) g_changed.raise(false);
         });
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A1", "A0", "B0", "B1"},
     {"A1", "A0", "B0", "B1"}},
};

TEST(Event, SubscribingAndUnsubscribingWhileRaised) {
    for (const EventCase& c : k_cases) {
        SCOPED_TRACE(c.name);
        g_changed.clear();
        Journal j;
        c.subscribe(j);
        g_changed.raise(true);
        EXPECT_EQ(j, c.first);
        // Emptied so that the second comparison covers the second raise alone.
        j.clear();
        g_changed.raise(true);
        EXPECT_EQ(j, c.second);
    }
    g_changed.clear();
}

TEST(Event, RemoveTakesEveryCallbackOfThatOwnerAndOnlyThose) {
    g_changed.clear();
    Journal j;
    g_changed.add(&owner_a, writes(j, "A"));
    g_changed.add(&owner_b, writes(j, "B"));
    // The same owner subscribes twice; the small letter would show which of its callbacks was left
    // behind.
    g_changed.add(&owner_a, writes(j, "a"));
    g_changed.add(&owner_c, writes(j, "C"));
    g_changed.remove(&owner_d); // never subscribed: nothing changes
    // The size counts callbacks, not owners: four callbacks from three owners.
    EXPECT_EQ(g_changed.size(), 4u);
    g_changed.remove(&owner_a);
    EXPECT_EQ(g_changed.size(), 2u);
    g_changed.raise(false);
    EXPECT_EQ(j, (Journal{"B0", "C0"})) << "the others keep their order";
    g_changed.add(&owner_a, writes(j, "A"));
    j.clear();
    g_changed.raise(true);
    EXPECT_EQ(j, (Journal{"B1", "C1", "A1"})) << "subscribing again goes to the end";
    g_changed.clear();
}

TEST(Event, AnOwnerThatIsGoneIsNeverCalledAndIsDropped) {
    g_changed.clear();
    Journal j;
    auto gone = std::make_unique<engine::Object>();
    g_changed.add(gone.get(), writes(j, "G"));
    g_changed.add(&owner_a, writes(j, "A"));
    g_changed.raise(true);
    EXPECT_EQ(j, (Journal{"G1", "A1"}));

    gone.reset();
    // The count drops as soon as the owner is destroyed, with no raise or removal in between.
    EXPECT_EQ(g_changed.size(), 1u) << "the callback of an owner that is gone does not count";
    // A new object may take the freed slot; the generation tells it apart from the old owner.
    engine::Object successor;
    j.clear();
    g_changed.raise(false);
    EXPECT_EQ(j, (Journal{"A0"}));
    // The new object never subscribed, so removing it must leave A's callback in place.
    g_changed.remove(&successor);
    EXPECT_EQ(g_changed.size(), 1u);
    g_changed.clear();
}

TEST(Event, AnOwnerDestroyedByAnEarlierCallbackOfTheSameRaiseIsNotCalled) {
    g_changed.clear();
    Journal j;
    auto later = std::make_unique<engine::Object>();
    g_changed.add(&owner_a, [&](bool) {
        j.push_back("A");
        // The second owner is alive when the raise begins and gone when its turn comes. A check
        // made once at the start would not be enough; it has to be made just before each call.
        later.reset();
    });
    g_changed.add(later.get(), [&](bool) { j.push_back("dangling"); });
    g_changed.add(&owner_b, writes(j, "B"));
    g_changed.raise(true);
    EXPECT_EQ(j, (Journal{"A", "B1"}));
    g_changed.clear();
}

// A component that listens while it is enabled, as the game's listeners do.
class DoorListener : public engine::Component {
    BUSWAY_COMPONENT(DoorListener)
public:
    // Set by the test after `add_component` returns. The callback uses it unchecked, so it must
    // point at a journal before the event is raised.
    Journal* journal = nullptr;
    void on_enable() override {
        // The component is its own owner in the event, so its callback can be removed in
        // `on_disable` and is dropped if the component is gone.
        g_changed.add(this, [this](bool v) { journal->push_back(node().name() + (v ? "1" : "0")); });
    }
    void on_disable() override { g_changed.remove(this); }
};

BUSWAY_REGISTER(DoorListener) {}

using EventListeners = test::EngineTest;

TEST_F(EventListeners, ADestroyedOrDisabledComponentHearsNothing) {
    g_changed.clear();
    Journal j;
    auto listen = [&](const char* name) {
        DoorListener* l = scene().create(name)->add_component<DoorListener>();
        l->journal = &j;
        return l;
    };
    // Something heard first switches the second listener off while the event is raised.
    engine::Object switcher;
    DoorListener* second = nullptr;
    // Subscribed before the listeners so that it runs first. It holds `second` by reference
    // because that listener does not exist yet; the pointer is filled in before the first raise.
    g_changed.add(&switcher, [&](bool) { second->node().set_active(false); });
    DoorListener* first = listen("First");
    second = listen("Second");
    DoorListener* third = listen("Third");
    g_changed.raise(true);
    // Switching the node off runs `on_disable`, which removes the second listener during the
    // raise, before its turn.
    EXPECT_EQ(j, (Journal{"First1", "Third1"}));
    g_changed.remove(&switcher);

    engine::destroy(&third->node());
    j.clear();
    g_changed.raise(false);
    EXPECT_EQ(j, (Journal{"First0", "Third0"})) << "destroying waits for the end of the frame";
    // The frame carries out the destruction, and from then on the third listener is silent.
    frames(1);
    j.clear();
    g_changed.raise(true);
    EXPECT_EQ(j, (Journal{"First1"}));
    // Only the first listener is left: the second is disabled and the third destroyed.
    EXPECT_EQ(g_changed.size(), 1u);
    // Gone without removing itself (its node left without the component being disabled
    // first would be the same): the event drops it.
    first->journal = nullptr;
    engine::destroy(&first->node());
    frames(1);
    EXPECT_EQ(g_changed.size(), 0u);
    // The first listener's journal is null by now, so a call that still reached it would
    // dereference null and could not pass unnoticed.
    g_changed.raise(false);
    g_changed.clear();
}

} // namespace
