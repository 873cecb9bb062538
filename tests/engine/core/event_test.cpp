/*
 * Raises one shared static event twice for each case of a table and compares what the callbacks
 * wrote with the expected journals. The rule under test is that a raise calls the callbacks
 * subscribed when it began, in the order they were added; changes made meanwhile show in the next
 * raise. A second test covers removal by owner between raises. The event outlives the tests while
 * its callbacks refer to local journals, so it has to be cleared before it is raised again with a
 * new journal.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace {

using Journal = std::vector<std::string>;

// Events are static lists in the game; one static here too, emptied for each case.
engine::Event<bool> g_changed;

// Owners are only compared, never read.
const int owner_a = 0, owner_b = 0, owner_c = 0, owner_d = 0;

struct EventCase {
    const char* name;
    /// Subscribes the callbacks; they write "<owner><value>" to the journal.
    std::function<void(Journal&)> subscribe;
    Journal first;  ///< after raise(true)
    Journal second; ///< after a second raise(true)
};

// The callback keeps a reference to the journal, which must therefore outlive any raise that
// reaches it. Owner "B" writes "B1" for true and "B0" for false.
auto writes(Journal& j, const char* who) {
    return [&j, who](bool v) { j.push_back(std::string(who) + (v ? "1" : "0")); };
}

const EventCase k_cases[] = {
    {"callbacks run in the order they were added",
     [](Journal& j) {
         // B goes in before A so that an order sorted by owner would show up as a failure.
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
             // The size is 2 in the first raise, so D is added once; in the second it is 3 and D
             // is not added again.
             if (g_changed.size() == 2) g_changed.add(&owner_d, writes(j, "D"));
             (void)v;
         });
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A", "B1"},
     {"A", "B1", "D1"}},
    {"one removed during the raise was subscribed when it began, and is called",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool) {
             j.push_back("A");
             // B's turn is still to come when it is removed, yet "B1" appears in the first raise
             // and is missing only from the second.
             g_changed.remove(&owner_b);
         });
         g_changed.add(&owner_b, writes(j, "B"));
         g_changed.add(&owner_c, writes(j, "C"));
     },
     {"A", "B1", "C1"},
     {"A", "C1"}},
    {"a callback that removes itself runs once",
     [](Journal& j) {
         g_changed.add(&owner_a, writes(j, "A"));
         g_changed.add(&owner_b, [&j](bool) {
             j.push_back("B");
             // Removal happens while this very callback runs; C behind it must be neither skipped
             // nor called twice.
             g_changed.remove(&owner_b);
         });
         g_changed.add(&owner_c, writes(j, "C"));
     },
     {"A1", "B", "C1"},
     {"A1", "C1"}},
    {"clearing during the raise ends the next one",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool) {
             j.push_back("A");
             // This drops A itself as well, so the second raise finds nobody and its journal stays
             // empty.
             g_changed.clear();
         });
         g_changed.add(&owner_b, writes(j, "B"));
     },
     {"A", "B1"},
     {}},
    {"a raise from inside a callback runs whole before the outer one goes on",
     [](Journal& j) {
         g_changed.add(&owner_a, [&j](bool v) {
             j.push_back(v ? "A1" : "A0");
             // The test on v ends the recursion. The outer raise writes A1, the inner one A0 and
             // B0, and only then does the outer one reach B1.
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
        // Callbacks left by the previous round refer to a journal that no longer exists, so they
        // must go before the next raise.
        g_changed.clear();
        Journal j;
        c.subscribe(j);
        g_changed.raise(true);
        EXPECT_EQ(j, c.first);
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
    // The small letter marks the second callback of the same owner; removing owner A must take
    // both, leaving 2 of 4.
    g_changed.add(&owner_a, writes(j, "a"));
    g_changed.add(&owner_c, writes(j, "C"));
    g_changed.remove(&owner_d); // never subscribed: nothing changes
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

} // namespace
