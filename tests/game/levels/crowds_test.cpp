#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/node.h"
#include "game/levels/level_file.h"
#include "game/world/crossing_walker.h"
#include "support/engine_fixture.h"
#include "support/passenger_looks.h"

namespace {

class Crowds : public test::EngineTest {};

struct Seen {
    std::string where;
    test::Look look;
};

/// Each figure's look is new to `seen` (one figure may never stand in two places), then kept.
void expect_new_faces(const std::string& where, const std::vector<test::Look>& group, std::vector<Seen>& seen) {
    for (const test::Look& look : group) {
        for (const Seen& before : seen)
            EXPECT_GT(test::parts_apart(look, before.look), 0) << "the same figure is at " << before.where;
        seen.push_back({where, look});
    }
}

// Every shipped level's station and zebra crossings: the people of one group are dressed
// apart, a bus meets none of the figures it met at another level's stop, and no walker crosses
// the road in two levels (the template's own dress is what every level would show if its
// overrides went astray).
TEST_F(Crowds, EveryStationAndCrossingHasItsOwnMixOfPeople) {
    std::map<std::size_t, std::vector<Seen>> by_bus;
    std::vector<Seen> walkers;
    int levels = 0, crossings = 0;
    for (const char* mode : {"easy", "challenge"}) {
        for (const auto& entry : std::filesystem::directory_iterator(engine::Assets::root() / "levels" / mode)) {
            const std::string name = std::string(mode) + "/" + entry.path().stem().string();
            SCOPED_TRACE(name);
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            auto file = game::LevelFile::parse(text.str(), name, error);
            ASSERT_TRUE(file) << error;
            auto root = file->build();
            engine::Node* groups = root->find_path("Bays/Station/passengers");
            ASSERT_NE(groups, nullptr);
            const auto looks = test::group_looks(groups);
            ASSERT_GE(looks.size(), 4u) << "a group for every bus";
            ++levels;
            for (std::size_t bus = 0; bus < looks.size(); ++bus) {
                SCOPED_TRACE("bus " + std::to_string(bus));
                test::expect_no_two_alike(looks[bus]);
                expect_new_faces(name, looks[bus], by_bus[bus]);
            }
            engine::Node* zebras = root->find_child("Crossings");
            for (std::size_t c = 0; zebras && c < zebras->child_count(); ++c) {
                engine::Node* crossing = zebras->child(c);
                SCOPED_TRACE(crossing->name());
                std::vector<test::Look> group;
                for (std::size_t i = 0; i < crossing->child_count(); ++i)
                    if (crossing->child(i)->get_component<game::CrossingWalker>())
                        group.push_back(test::passenger_look(crossing->child(i)));
                ++crossings;
                test::expect_no_two_alike(group, 2);
                expect_new_faces(name + " " + crossing->name(), group, walkers);
            }
        }
    }
    EXPECT_EQ(levels, 20);
    EXPECT_GE(crossings, 20);
}

} // namespace
