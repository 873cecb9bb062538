/*
 * Steps the junction through a fixed table of phases, each row giving the poles' aspects and the
 * delay to hold them for. on_start compares the number of poles with what the junction type needs
 * and starts Cycle, which applies a row, waits and goes on to the next. After the last row Cycle
 * starts a fresh copy of itself.
 */
#include "game/world/chowk_signal_manager.h"

#include <array>
#include <span>

#include "engine/core/log.h"
#include "game/world/signal_lamps.h"

namespace game {

namespace {

// Selects a delay field, not a lamp colour: Length::Red times the rows in which pole 1 or 3 is
// green.
enum class Length { Green, Yellow, Red };

struct Phase {
    std::array<Aspect, 4> poles;
    Length length;
};

constexpr Aspect R = Aspect::Red, Y = Aspect::Yellow, G = Aspect::Green;

// Three approaches: the fourth column is never applied.
constexpr Phase k_three_way[] = {
    {{G, R, R, R}, Length::Green}, {{Y, Y, R, R}, Length::Yellow}, {{R, G, R, R}, Length::Red},
    {{R, Y, Y, R}, Length::Yellow}, {{R, R, G, R}, Length::Green}, {{Y, R, Y, R}, Length::Yellow},
};

// With the default delays a round is four greens of 10 s and four yellows of 2 s, 48 s in all; the
// last row leads back to pole 0 in the first.
constexpr Phase k_four_way[] = {
    {{G, R, R, R}, Length::Green}, {{Y, Y, R, R}, Length::Yellow}, {{R, G, R, R}, Length::Red},
    {{R, Y, Y, R}, Length::Yellow}, {{R, R, G, R}, Length::Green}, {{R, R, Y, Y}, Length::Yellow},
    {{R, R, R, G}, Length::Red},   {{Y, R, R, Y}, Length::Yellow},
};

} // namespace

void ChowkSignalManager::on_start() {
    // A shortage is only reported: the cycle still runs and skips each pole that is not there.
    if (node().child_count() < static_cast<std::size_t>(pole_count())) {
        engine::Log::error("ChowkSignalManager on " + node().path() + ": a junction of " +
                           std::to_string(pole_count()) + " approaches needs " + std::to_string(pole_count()) +
                           " poles, found " + std::to_string(node().child_count()) + "; the missing ones stay dark");
    }
    start_routine(Cycle());
}

engine::Routine ChowkSignalManager::Cycle() {
    std::span<const Phase> phases = signalChowkType == 3 ? std::span<const Phase>(k_three_way)
                                                         : std::span<const Phase>(k_four_way);
    int poles = pole_count();
    for (const Phase& phase : phases) {
        // Every pole changes in one go, so no frame ever sees two greens.
        for (int p = 0; p < poles; ++p) {
            if (engine::Node* pole = node().child(static_cast<std::size_t>(p))) show_aspect(pole, phase.poles[p]);
        }
        float seconds = phase.length == Length::Green    ? greenLightDelay
                        : phase.length == Length::Yellow ? YellowLightDelay
                                                         : RedLightDelay;
        co_await engine::wait_seconds(seconds);
    }
    // The table and pole count are chosen once a round, so a changed signalChowkType takes effect
    // here, a changed delay already at the next phase.
    start_routine(Cycle());
}

BUSWAY_REGISTER(ChowkSignalManager) {
    type.field("signalChowkType", &ChowkSignalManager::signalChowkType)
        .field("greenLightDelay", &ChowkSignalManager::greenLightDelay)
        .field("YellowLightDelay", &ChowkSignalManager::YellowLightDelay)
        .field("RedLightDelay", &ChowkSignalManager::RedLightDelay);
}

} // namespace game
