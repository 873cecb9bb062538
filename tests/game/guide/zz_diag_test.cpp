/*
 * Plays two levels on autopilot and prints which traffic cars stand still, for how long, and what
 * seems to hold them. A callback adds up each car's standing time frame by frame and keeps its
 * longest wait. It has no expectations of its own, so the printed report is the result to read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/path_mover.h"
#include "game/autopilot/level_run.h"
#include "game/world/detect_player_ahead.h"
#include "game/world/check_signals.h"
#include "support/gameplay_fixture.h"

namespace {
class Diag : public test::GameplayTest {};

TEST_F(Diag, StuckCars) {
    for (int level : {1, 2}) {
        std::map<engine::Node*, double> still;
        std::map<engine::Node*, double> worst;
        double t = 0;
        game::autopilot::LevelRunSettings s;
        s.each_frame = [&] {
            t += 1.0 / 60;
            std::vector<engine::Node*> cars = engine::Scene::find_all_with_tag("trafic");
            engine::Node* bus = engine::Scene::find_with_tag("Player");
            for (engine::Node* c : cars) {
                if (!c->active_in_hierarchy()) continue;
                auto* m = c->get_component<engine::PathMover>();
                if (!m) continue;
                // Counts the present wait only; any movement starts it again from zero, while the
                // longest one survives in worst.
                if (m->speed == 0) still[c] += 1.0 / 60; else still[c] = 0;
                if (still[c] > worst[c]) worst[c] = still[c];
                // The remainder is below one frame about once every ten seconds, so a waiting car
                // is printed near 10, 20 and 30 s and not 60 times a second. The second condition
                // drops the first frames of a wait.
                if (std::fmod(still[c], 10.0) < 1.0/60 && still[c] > 9) {
                    auto* d = c->get_component<game::DetectPlayerAhead>();
                    auto* l = c->get_component<game::checkSignals>();
                    float db = bus ? glm::length(bus->world_position() - c->world_position()) : -1;
                    std::printf("L%d t=%.0f %s still %.0fs det=%d lights=%d bus %.1f m hit=%s\n", level, t, c->path().c_str(), still[c],
                                d ? d->playerdetected : -1, l ? l->holding() : -1, db, d && d->hit.node ? d->hit.node->path().c_str() : "-");
                }
            }
        };
        auto run = game::autopilot::play_level(engine(), m_gameplay, 1, level, s);
        std::printf("level %d: %s %.0f s\n", level, run.outcome.c_str(), run.game_seconds);
        for (auto& [c, w] : worst) if (w > 5) std::printf("  %s longest still %.0f s\n", c->path().c_str(), w);
    }
}
}
