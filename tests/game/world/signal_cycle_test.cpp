#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "game/world/chowk_signal_manager.h"
#include "game/world/signal_lamps.h"
#include "world_fixture.h"

namespace {

using nlohmann::json;

json pole(int i) {
    return {{"name", "Pole" + std::to_string(i)},
            {"children", json::array({{{"name", "Red"}}, {{"name", "Yellow"}}, {{"name", "Green"}}})}};
}

json junction(int type, int poles, float green, float yellow, float red) {
    json children = json::array();
    for (int i = 0; i < poles; ++i) children.push_back(pole(i));
    return json::array({{{"name", "Junction"},
                         {"components",
                          {{{"type", "ChowkSignalManager"},
                            {"signalChowkType", type},
                            {"greenLightDelay", green},
                            {"YellowLightDelay", yellow},
                            {"RedLightDelay", red}}}},
                         {"children", children}}});
}

class SignalCycle : public test::WorldTest {
protected:
    /// What each pole shows, "G", "Y", "R", or "?" for a pole that shows no single lamp.
    std::string aspects(int poles) {
        std::string s;
        engine::Node* j = at("/Junction");
        for (int p = 0; p < poles; ++p) {
            engine::Node* pole = j->child(static_cast<std::size_t>(p));
            int lit = 0;
            char c = '?';
            for (auto [aspect, letter] : {std::pair{game::Aspect::Red, 'R'}, std::pair{game::Aspect::Yellow, 'Y'},
                                          std::pair{game::Aspect::Green, 'G'}}) {
                if (game::lamp_shown(pole, aspect)) ++lit, c = letter;
            }
            s += lit == 1 ? c : '?';
        }
        return s;
    }
};

/// Whether a junction's lamps are in a state a driver can read: one green and the rest red,
/// or two yellows and the rest red.
bool readable(const std::string& s) {
    auto n = [&](char c) { return std::count(s.begin(), s.end(), c); };
    std::ptrdiff_t size = static_cast<std::ptrdiff_t>(s.size());
    return (n('G') == 1 && n('R') == size - 1) || (n('Y') == 2 && n('R') == size - 2);
}

struct CycleCase {
    int type;
    int poles;
    std::vector<std::pair<std::string, int>> phases; // aspects and frames, one full round
};

TEST_F(SignalCycle, PhasesFollowEachOtherWithTheirLengthsAndAreReadableAtEveryInstant) {
    // Green 1 s (poles 0 and 2), yellow 0.5 s, "red" 2 s (the green of poles 1 and 3).
    const CycleCase cases[] = {
        {3, 3, {{"GRR", 60}, {"YYR", 30}, {"RGR", 120}, {"RYY", 30}, {"RRG", 60}, {"YRY", 30}}},
        {4, 4, {{"GRRR", 60}, {"YYRR", 30}, {"RGRR", 120}, {"RYYR", 30}, {"RRGR", 60}, {"RRYY", 30},
                {"RRRG", 120}, {"YRRY", 30}}},
        {7, 4, {{"GRRR", 60}, {"YYRR", 30}, {"RGRR", 120}, {"RYYR", 30}, {"RRGR", 60}, {"RRYY", 30},
                {"RRRG", 120}, {"YRRY", 30}}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE("signalChowkType " + std::to_string(c.type));
        scene().clear();
        load(junction(c.type, c.poles, 1.0f, 0.5f, 2.0f));
        // Two rounds, sampled every frame: the lamps are readable at every instant and the
        // phases come in order with their lengths.
        std::vector<std::pair<std::string, int>> seen;
        int total = 0;
        for (const auto& p : c.phases) total += p.second;
        for (int f = 0; f < 2 * total; ++f) {
            frames(1);
            std::string now = aspects(c.poles);
            ASSERT_TRUE(readable(now)) << now << " at frame " << f;
            if (seen.empty() || seen.back().first != now) seen.push_back({now, 0});
            ++seen.back().second;
        }
        std::vector<std::pair<std::string, int>> expected = c.phases;
        expected.insert(expected.end(), c.phases.begin(), c.phases.end());
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(SignalCycle, AThreeWayJunctionLeavesAFourthPoleAlone) {
    load(junction(3, 4, 0.5f, 0.25f, 0.5f));
    engine::Node* fourth = at("/Junction/Pole3");
    fourth->child(1)->set_active(false); // shows red and green: nobody touches it
    for (int f = 0; f < frames_for(4); ++f) {
        frames(1);
        EXPECT_TRUE(readable(aspects(3)));
        EXPECT_EQ(aspects(4).back(), '?');
    }
}

TEST_F(SignalCycle, AFrozenClockHoldsThePhaseAndDisablingStopsIt) {
    load(junction(4, 4, 1.0f, 0.5f, 1.0f));
    frames(30);
    EXPECT_EQ(aspects(4), "GRRR");
    engine::Time::set_scale(0);
    frames(600);
    EXPECT_EQ(aspects(4), "GRRR");
    engine::Time::set_scale(1);
    frames(40);
    EXPECT_EQ(aspects(4), "YYRR");
    at("/Junction")->set_active(false);
    frames(600);
    at("/Junction")->set_active(true);
    frames(1);
    EXPECT_EQ(aspects(4), "YYRR") << "a junction switched off resumes nothing by itself";
}

} // namespace
