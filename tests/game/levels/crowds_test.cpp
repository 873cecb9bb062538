#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/node.h"
#include "game/levels/level_file.h"
#include "support/engine_fixture.h"
#include "support/passenger_looks.h"

namespace {

class Crowds : public test::EngineTest {};

// Every shipped level's station: the people of one group are dressed apart, and a bus meets
// none of the figures it met at another level's stop (the template's own dress is what every
// level would show if its overrides went astray).
TEST_F(Crowds, EveryStationHasItsOwnMixOfPeople) {
    struct Seen {
        std::string level;
        test::Look look;
    };
    std::map<std::size_t, std::vector<Seen>> by_bus;
    int levels = 0;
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
                for (const test::Look& look : looks[bus]) {
                    for (const Seen& before : by_bus[bus])
                        EXPECT_GT(test::parts_apart(look, before.look), 0) << "the same figure waits at " << before.level;
                    by_bus[bus].push_back({name, look});
                }
            }
        }
    }
    EXPECT_EQ(levels, 20);
}

} // namespace
