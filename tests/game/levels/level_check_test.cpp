/*
 * Runs game::check_level over a small sound level and over edited copies of it, and compares the
 * problems it returns with the node and wording expected. A level is edited as JSON, then check()
 * takes it through LevelFile::parse, build() and check_level and hands back the list. Refusals by
 * the parser are tested by calling LevelFile::parse directly, and the last test sends level files
 * from the assets folder through check() as well. Several cases edit by array index, so they
 * depend on the order in which sound_level lists its nodes, children and components.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "engine/core/assets.h"
#include "engine/core/node.h"
#include "game/levels/level_check.h"
#include "game/levels/level_file.h"
#include "level_fixture.h"
#include "support/engine_fixture.h"

namespace {

using test::at;
using test::json;

// Takes the level the whole way from JSON text to problems, so an edit is seen as the parser and
// builder would deliver it. The default of two buses matches the two passenger groups of
// sound_level. A level that does not parse fails the calling test and returns an empty list, so a
// test that expects no problems cannot pass by accident. When `seconds` is given it receives the
// time of the check.
std::vector<game::LevelProblem> check(const json& level, std::size_t buses = 2, double* seconds = nullptr) {
    std::string error;
    auto file = game::LevelFile::parse(level.dump(), "fixture.json", error);
    EXPECT_TRUE(file) << error;
    if (!file) return {};
    auto root = file->build();
    game::LevelCheckInput in;
    in.file = "fixture.json";
    in.buses = buses;
    // The start comes from the file itself, because the check measures the first route point
    // against it: a P0 that is not ahead of the start is a problem.
    in.start_position = file->start_position;
    in.start_forward = file->start_forward();
    // The clock starts after parsing and building, so a time limit in a test judges check_level
    // only.
    const auto start = std::chrono::steady_clock::now();
    auto problems = game::check_level(*root, in);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return problems;
}

// Joins the problems one to a line for failure messages; an empty list gives an empty string.
std::string all(const std::vector<game::LevelProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.line() + "\n";
    return out;
}

class LevelCheck : public test::EngineTest {};

// The baseline for the cases below: they change one thing in this level, so a problem reported
// there can be put down to the change only while this test passes.
TEST_F(LevelCheck, TheSoundFixtureHasNoProblem) {
    auto problems = check(test::sound_level());
    EXPECT_TRUE(problems.empty()) << all(problems);
}

// One way to spoil the sound level. `damage` edits a fresh copy in place; `node` must equal the
// problem's node exactly, while `what` need only occur somewhere in its text.
struct Broken {
    const char* name;
    std::function<void(json&)> damage;
    const char* node;  // the node the problem names
    const char* what;  // part of what it says
};

// Looks for the expected problem among all those reported and lets others stand beside it, since
// one change can upset several rules at once.
TEST_F(LevelCheck, EachBreakIsReportedOnItsNode) {
    // The distances follow from the fixture, where Pn stands at z = -10 - 10n. Taking out P4
    // leaves P3 at -40 and P5 at -60, hence 20.0 m. Taking out P12 ends the route at -120, 10 m
    // short of the final bay at -130. A street centred at -80 and 130 long reaches from -15 to
    // -145, so P0 at -10 is off it; one centred at -65 and 120 long stops at -125, before the
    // final bay.
    const std::vector<Broken> cases = {
        {"no bays", [](json& l) { l["nodes"].erase(0); }, "/", "no \"Bays\""},
        {"one bay", [](json& l) { at(l, "Bays")["children"].erase(1); }, "/Bays", "holds 1 bays"},
        {"final bay active", [](json& l) { at(l, "Bays/FinalStop")["active"] = true; }, "/Bays/FinalStop",
         "must start inactive"},
        {"a corner without its tag", [](json& l) { at(l, "Bays/Station/Corners/park3")["tag"] = "Untagged"; },
         "/Bays/Station/Corners", "no corner trigger tagged \"park3\""},
        {"a corner without a trigger",
         [](json& l) { at(l, "Bays/FinalStop/Corners/park2")["components"][0]["is_trigger"] = false; },
         "/Bays/FinalStop/Corners/park2", "no trigger collider"},
        {"no direction zone", [](json& l) { at(l, "Bays/Station/Direction")["tag"] = "Untagged"; }, "/Bays/Station",
         "no direction zone"},
        {"direction zone turned round", [](json& l) { at(l, "Bays/Station/Direction")["rotation"] = {0, 180, 0}; },
         "/Bays/Station/Direction", "does not face"},
        {"no passengers", [](json& l) { at(l, "Bays/Station")["children"].erase(3); }, "/Bays/Station",
         "no \"passengers\""},
        {"group of two",
         [](json& l) {
             // Passengers and their paths alternate in a group, so the first two entries are
             // Passenger0 and Path0. Removing both leaves two whole passengers out of three, and
             // no path without its walker.
             auto& g = at(l, "Bays/Station/passengers/Group1")["children"];
             g.erase(g.begin(), g.begin() + 2);
         },
         "/Bays/Station/passengers/Group1", "holds 2 passengers"},
        {"passenger path of one point",
         [](json& l) { at(l, "Bays/Station/passengers/Group0/Path1")["children"].erase(1); },
         "/Bays/Station/passengers/Group0/Passenger1", "has 1 points"},
        {"no route", [](json& l) { l["nodes"].erase(1); }, "/", "no \"Route\""},
        {"route points too far apart", [](json& l) { at(l, "Route")["children"].erase(4); }, "/Route/P5",
         "20.0 m from the point before"},
        {"first point behind the start", [](json& l) { at(l, "Route/P0")["position"] = {2.2, 0, 5}; }, "/Route/P0",
         "ahead of the start"},
        {"route beside the station",
         [](json& l) {
             // The route moves from x 2.2 to x -2.2 while the station stays at x 2.2, which makes
             // the 4.4 m of the message.
             for (auto& p : at(l, "Route")["children"]) p["position"][0] = -2.2;
         },
         "/Bays/Station", "passes 4.4 m from the bay's centre"},
        {"station entered backwards", [](json& l) { at(l, "Bays/Station")["rotation"] = {0, 180, 0}; },
         "/Bays/Station", "does not enter the bay along its -Z"},
        {"route ends short of the final bay", [](json& l) { at(l, "Route")["children"].erase(12); }, "/Route/P11",
         "must end at the final bay's centre"},
        {"a sharp turn",
         [](json& l) { at(l, "Route/P3")["position"] = {8.0, 0, -40}; }, "/Route/P3", "a bus needs 12 m"},
        {"a point inside a building", [](json& l) { at(l, "Building1")["position"] = {2.2, 0, -50}; }, "/Route/P4",
         "stands inside /Building1"},
        {"no checkpoint", [](json& l) { at(l, "CheckPoint")["tag"] = "Untagged"; }, "/", "no checkpoint"},
        {"no respawn zone", [](json& l) { at(l, "RespawnEnd")["tag"] = "Untagged"; }, "/", "no respawn zone"},
        {"traffic car without an agent", [](json& l) { at(l, "Car")["components"].erase(1); }, "/Car",
         "needs a navigation agent"},
        {"traffic car without a path", [](json& l) { at(l, "Car")["components"][2].erase("path"); }, "/Car",
         "has no path"},
        {"route off the road", [](json& l) { at(l, "Street")["position"] = {0, 0, -80}; at(l, "Street")["scale"][2] = 130; },
         "/Route/P0", "the route leaves the road here"},
        {"no road at all", [](json& l) { at(l, "Street")["tag"] = "Untagged"; }, "/", "has no road"},
        {"final bay beyond the road's end", [](json& l) { at(l, "Street")["position"] = {0, 0, -65}; at(l, "Street")["scale"][2] = 120; },
         "/Bays/FinalStop", "the bay stands off the road"},
        {"a car parked in the station",
         [](json& l) {
             // The car's box reaches from z -70.9 to -75.1, so it lies between route points P6 at
             // -70 and P7 at -80 and covers neither. Only a check of the bay's own space can find
             // it. It has no RigidBody, which would make it a vehicle that does not block.
             l["nodes"].push_back({{"name", "ParkedCar"}, {"position", {2.2, 0, -73}},
                                   {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.85, 0}}, {"size", {1.8, 1.3, 4.2}}}}}});
         },
         "/Bays/Station", "the bay is blocked by /ParkedCar"},
        {"station behind a one-way street driven the wrong way",
         [](json& l) {
             // The piece covers z -37 to -53 and is turned by 180 degrees, against a route that
             // runs towards -Z. P3 at -40 is the first route point on it, so the problem is named
             // there, and the station at -70 is what lies behind it.
             l["nodes"].push_back({{"name", "OneWay"}, {"tag", "oneway"}, {"position", {2.2, 0, -45}},
                                   {"rotation", {0, 180, 0}}, {"scale", {7, 0.02, 16}}});
         },
         "/Route/P3", "the route drives the wrong way through the one-way /OneWay: /Bays/Station lies behind it"},
        {"a crossing walker with nowhere to walk",
         [](json& l) { l["nodes"].push_back({{"name", "Walker"}, {"tag", "passenger"}, {"components", {{{"type", "CrossingWalker"}}}}}); },
         "/Walker", "needs a way of at least 2 points"},
        {"a crossing walker the bus cannot hit",
         [](json& l) {
             // The walker gets a valid way of two points, 9 m apart, so that the lack of a trigger
             // is what remains to report.
             l["nodes"].push_back({{"name", "Way"}, {"children", {{{"name", "A"}}, {{"name", "B"}, {"position", {9, 0, 0}}}}}});
             l["nodes"].push_back({{"name", "Walker"}, {"components", {{{"type", "CrossingWalker"}, {"way", "/Way"}}}}});
         },
         "/Walker", "needs a trigger tagged \"passenger\""},
        {"pump stop far from any pump", [](json& l) { l["nodes"].push_back({{"name", "PumpStop"}, {"position", {9, 0, -30}}}); },
         "/PumpStop", "no pump bay"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new level, so no damage carries over to the next.
        json level = test::sound_level();
        c.damage(level);
        auto problems = check(level);
        // Node, text and file name must all match in the same problem; the right words on another
        // node do not count.
        bool found = false;
        for (const auto& p : problems)
            found = found || (p.node == c.node && p.what.find(c.what) != std::string::npos && p.file == "fixture.json");
        EXPECT_TRUE(found) << "wanted node " << c.node << ": ..." << c.what << "...; got:\n" << all(problems);
    }
}

// The number of groups is held against the number of buses given to the check, not against a fixed
// count. Two groups for four buses give exactly one problem, and its whole line is compared, file
// name and node path included.
TEST_F(LevelCheck, AStationNeedsAGroupForEveryBus) {
    auto problems = check(test::sound_level(2), 4);
    ASSERT_EQ(problems.size(), 1u) << all(problems);
    EXPECT_EQ(problems[0].line(),
              "fixture.json: node /Bays/Station/passengers: holds 2 passenger groups for 4 buses (one group per bus, in bus order)");
    // Three figures are enough; the selection then takes all three.
    EXPECT_TRUE(check(test::sound_level(4, 3), 4).empty());
}

// One-way pieces driven their way, and a road made of pieces that overlap, hold no problem.
TEST_F(LevelCheck, OneWayPiecesDrivenTheirWayAreRoad) {
    // The street is cut to its middle part and two pieces close the gaps: Near reaches from z 1 to
    // -41 and Far from -99 to -141, each overlapping the street by 1 m. The route from -10 to -130
    // and the final bay are then covered only by the three together.
    json level = test::sound_level();
    at(level, "Street")["scale"][2] = 60; // -40 to -100; pieces before and after it
    level["nodes"].push_back({{"name", "Near"}, {"tag", "road"}, {"position", {0, 0, -20}}, {"scale", {9, 0.02, 42}}});
    level["nodes"].push_back({{"name", "Far"}, {"tag", "road"}, {"position", {0, 0, -120}}, {"scale", {9, 0.02, 42}}});
    // Without a rotation the piece points along -Z, the way the route runs. P3 at -40 and P4 at
    // -50 both stand on it, in the same place where the turned piece is a problem.
    level["nodes"].push_back({{"name", "OneWay"}, {"tag", "oneway"}, {"position", {2.2, 0, -45}}, {"scale", {7, 0.02, 16}}});
    auto problems = check(level);
    EXPECT_TRUE(problems.empty()) << all(problems);
}

// Parked vehicles stand on their own bodies and traffic moves: neither blocks the route.
TEST_F(LevelCheck, OnlyFixedSolidsBlockTheRoute) {
    json level = test::sound_level();
    // The car is put right on P4 and given a solid box, next to the trigger it already has. It
    // still does not block, because it is traffic with a navigation agent.
    at(level, "Car")["position"] = {2.2, 0, -50};
    at(level, "Car")["components"].push_back({{"type", "BoxCollider"}, {"size", {2, 2, 4}}});
    // This box covers P5 at z -60. The RigidBody on the same node is what sets it apart from a
    // building with the same collider.
    level["nodes"].push_back({{"name", "Parked"}, {"position", {2.2, 0, -60}},
                              {"components", {{{"type", "RigidBody"}}, {{"type", "BoxCollider"}, {"size", {2, 2, 4}}}}}});
    auto problems = check(level);
    EXPECT_TRUE(problems.empty()) << all(problems);
}

// A long route through a town of many buildings: each point is checked against the
// buildings near it, not the whole level, so the check grows with the level, not with its
// square. Past the most points a route may hold, it is one problem, not a long wait.
TEST_F(LevelCheck, ALongRouteThroughABigTownIsCheckedInLinearTime) {
    // Builds a straight route of `points` points 10 m apart and a row of `blocks` buildings beside
    // it. The blocks span x 11 to 21, clear of the route at x 2.2. The bays and the street stay as
    // they were, so a long route also brings other problems, and the tests below search for the
    // one they mean.
    auto town = [](int points, int blocks) {
        json level = test::sound_level();
        // This reference points into the level's node list, so the route is filled before any
        // block is pushed; a growing list may move its nodes and leave the reference dangling.
        json& route = at(level, "Route")["children"];
        route = json::array();
        for (int i = 0; i < points; ++i)
            route.push_back({{"name", "P" + std::to_string(i)}, {"position", {2.2, 0, -10.0 - 10.0 * i}}});
        for (int i = 0; i < blocks; ++i)
            level["nodes"].push_back({{"name", "Block" + std::to_string(i)}, {"position", {16, 0, -10.0 * i}},
                                      {"scale", {10, 12, 8}},
                                      {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
        // One block across the road, at point 1500.
        level["nodes"].push_back({{"name", "Roadblock"}, {"position", {2.2, 0, -15010}}, {"scale", {10, 12, 8}},
                                  {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
        return level;
    };
    double seconds = 0;
    // The longest route still allowed, with as many blocks, so that both numbers a slow check
    // would multiply are large.
    auto problems = check(town(static_cast<int>(game::k_route_max_points), 2000), 2, &seconds);
    bool blocked = false;
    // Point 1500 stands at z -10 - 15000 = -15010, the centre of the roadblock. Finding it shows
    // that the quick check really looked at the far end of the route.
    for (const auto& p : problems) blocked = blocked || (p.node == "/Route/P1500" && p.what == "stands inside /Roadblock");
    EXPECT_TRUE(blocked) << all(problems);
    // The old check walked the whole level for each point: 2000 x 4000 nodes, many seconds.
    EXPECT_LT(seconds, 1.0) << "the check took " << seconds << " s";

    // One point over the limit and no blocks: the length of the route alone must bring the
    // refusal.
    problems = check(town(static_cast<int>(game::k_route_max_points) + 1, 0));
    bool refused = false;
    for (const auto& p : problems)
        refused = refused || (p.node == "/Route" && p.what == "holds 2001 route points, more than the 2000 a route may hold");
    EXPECT_TRUE(refused) << all(problems);
}

// Positions no town has, up to the edge of what a float holds, are checked like any other.
TEST_F(LevelCheck, PointsAndBuildingsFarAwayAreCheckedWithoutOverflow) {
    json level = test::sound_level();
    // The largest float is about 3.4e38. This box has its centre at 3e38 and is 1e38 wide, so its
    // outer edge would be at 3.5e38, beyond what a float holds.
    level["nodes"].push_back({{"name", "Far"}, {"position", {3e38, 0, -3e38}}, {"scale", {1e38, 1, 1e38}},
                              {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
    // This box reaches 50 km to each side of the origin and so holds the route points that were
    // not moved. The check must still find it with the extreme values present.
    level["nodes"].push_back({{"name", "Huge"}, {"position", {0, 0, 0}}, {"scale", {1e5, 12, 1e5}},
                              {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
    // A distance from this point to its neighbour cannot be squared in a float without
    // overflowing.
    at(level, "Route/P12")["position"] = {1e38, 0, 1e38};
    auto problems = check(level);
    bool inside = false;
    for (const auto& p : problems) inside = inside || p.what == "stands inside /Huge";
    EXPECT_TRUE(inside) << all(problems);
}

// A text the parser must refuse. `text` is a std::string because most cases build theirs at run
// time; `says` is a part of the expected error.
struct BadFile {
    const char* name;
    std::string text;
    const char* says;
};

// For each text the parser must return nothing and fill `error` with the file's name and the
// reason. Most cases change one key of a sound file, so the reason can only be that key.
TEST_F(LevelCheck, ABrokenFileIsRefusedWithWhereAndWhat) {
    json good = test::sound_level();
    // Copies the sound level, sets one top-level key, adding it if it is new, and returns the
    // text. `good` itself stays unchanged for the next case.
    auto with = [&](const char* key, json value) {
        json l = good;
        l[key] = std::move(value);
        return l.dump();
    };
    json unknown_template = good;
    unknown_template["nodes"].push_back({{"template", "NoSuchBlock"}, {"name", "Mystery"}});
    // Component 1 of the car is its NavAgent. The wrong value is deep in the file, and the error
    // must name the node that holds it.
    json bad_field = good;
    at(bad_field, "Car")["components"][1]["speed"] = "fast";
    const std::vector<BadFile> cases = {
        {"not JSON", "{\"start\": ", "fixture.json: not valid JSON"},
        {"a list", "[]", "fixture.json: a level file is an object"},
        {"an unknown key", with("bays", json::array()), "unknown key \"bays\""},
        {"a title in numbers", with("title", 7), "\"title\" is not text"},
        {"an objective that is a list", with("objective", json::array({"a"})), "\"objective\" is not text"},
        {"no start", [&] { json l = good; l.erase("start"); return l.dump(); }(), "\"start\" needs a \"position\""},
        {"a start of two numbers", with("start", {{"position", {1, 2}}}), "\"start\" needs a \"position\""},
        {"a heading in words", with("start", {{"position", {1, 2, 3}}, {"heading", "north"}}), "\"heading\" is not a number"},
        {"no fuel", with("fuel_minutes", 0), "\"fuel_minutes\" must be a number above 0"},
        {"an hour not of the day", with("time", "dusk"), "\"time\" must be \"day\", \"evening\" or \"night\", found \"dusk\""},
        {"an hour as a number", with("time", 21), "\"time\" must be \"day\""},
        {"nodes not a list", with("nodes", json::object()), "\"nodes\" must be a list"},
        {"a tool's name that is not text", with("generated_by", 7), "\"generated_by\" is not the name of the tool"},
        {"an unknown template", unknown_template.dump(), "NoSuchBlock"},
        {"a field of the wrong kind", bad_field.dump(), "/Car"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto file = game::LevelFile::parse(c.text, "fixture.json", error);
        EXPECT_FALSE(file);
        EXPECT_NE(error.find("fixture.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A file without the key is valid and reads back as an empty name. With the key, the name is kept
// and the level has as many top-level nodes as before, so the key adds nothing to what is built.
TEST_F(LevelCheck, TheToolThatWroteALevelIsKept) {
    json level = test::sound_level();
    std::string error;
    auto hand_made = game::LevelFile::parse(level.dump(), "fixture.json", error);
    ASSERT_TRUE(hand_made) << error;
    EXPECT_EQ(hand_made->generated_by, "");
    level["generated_by"] = "tools/levels/levels.py";
    auto generated = game::LevelFile::parse(level.dump(), "fixture.json", error);
    ASSERT_TRUE(generated) << error;
    EXPECT_EQ(generated->generated_by, "tools/levels/levels.py");
    EXPECT_EQ(generated->blueprint.root().children.size(), hand_made->blueprint.root().children.size());
}

// A good name maps to a path ending in .json. An empty name, a leading, trailing or doubled slash,
// a "..", a backslash or a space gives no path at all.
TEST_F(LevelCheck, LevelNamesStayInsideTheLevelsFolder) {
    EXPECT_TRUE(game::level_path("easy/01"));
    EXPECT_EQ(game::level_path("challenge/10")->filename(), "10.json");
    for (const char* bad : {"", "../easy/01", "easy/../../x", "/etc/passwd", "easy//01", "easy/01/", "easy\\01", "a b"}) {
        EXPECT_FALSE(game::level_path(bad)) << bad;
    }
}

} // namespace

// The road pieces that turn right and that leave and rejoin a dual carriageway hold their
// routes on their own asphalt: in the shipped levels that use them, each stretch of it taken
// away is a route off the road, named at the route point where it leaves.
TEST_F(LevelCheck, EachPieceOfTheTurnsAndSlipRoadsCarriesTheRoute) {
    // One stretch of asphalt in one level file. The path starts below the Roads node and its last
    // name is the node that loses its tag.
    struct Case {
        const char* file;
        const char* asphalt; // the node under /Roads whose tag is taken away
    } cases[] = {
        {"easy/02", "RightTurn2/RightTurn2CornerAsphalt"},   // the cut-back corner
        {"challenge/03", "RightTurn29/RightTurn29CornerAsphalt"}, // the same at a T-junction
        {"easy/10", "Dual28/Dual28Slip1_3"},                 // the slip road off
        {"easy/10", "Dual28/Dual28Service"},                 // the service road
        {"easy/10", "Dual28/Dual28Slip2_3"},                 // the slip road back on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.asphalt);
        std::ifstream in(engine::Assets::root() / "levels" / (std::string(c.file) + ".json"));
        ASSERT_TRUE(in);
        json level = json::parse(in);
        // Walks down the path one name at a time and untags the node at its end. A lambda cannot
        // name itself, so it is handed in as `self`. It returns false when a name on the way is
        // not found.
        auto untag = [&](json& node, const std::string& path, auto&& self) -> bool {
            const auto slash = path.find('/');
            for (json& child : node["children"]) {
                // When no slash is left, substr(0, npos) is the whole rest of the path, so the
                // last name is compared by the same line.
                if (child.value("name", "") != path.substr(0, slash)) continue;
                if (slash == std::string::npos) {
                    child["tag"] = "Untagged";
                    return true;
                }
                return self(child, path.substr(slash + 1), self);
            }
            return false;
        };
        for (json& n : level["nodes"])
            if (n.value("name", "") == "Roads") {
                // The untouched level must be without problems first, or the one found afterwards
                // could not be blamed on the missing stretch. Four buses are used for both checks.
                EXPECT_TRUE(check(level, 4).empty()) << all(check(level, 4));
                // A piece that was renamed stops the test here with a clear cause, before the
                // level is checked again unchanged.
                ASSERT_TRUE(untag(n, c.asphalt, untag));
            }
        auto problems = check(level, 4);
        // Exactly one problem: a route that leaves the road is named once, not again at each point
        // along the gap.
        ASSERT_EQ(problems.size(), 1u) << all(problems);
        // rfind with position 0 can match only at the start, so this asks whether the node begins
        // with "/Route/P".
        EXPECT_EQ(problems[0].node.rfind("/Route/P", 0), 0u) << problems[0].line();
        EXPECT_NE(problems[0].what.find("the route leaves the road"), std::string::npos) << problems[0].line();
    }
}
