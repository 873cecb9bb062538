/*
 * Looks ahead of the bus with two rays per frame and logs what the pole of a stop line shows. Each
 * ray has a latch, detctSignal or detctSignal1, that keeps it from reporting again until it is
 * cleared. The first ray is handled first because the second's latch is cleared only while the
 * first's is down.
 */
#include "game/world/check_signal_for_player.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/world/signal_lamps.h"

namespace game {

namespace {

/// The pole of a stop line: the line sits under its approach's pole.
const engine::Node* pole_of(const engine::RaycastHit& h) {
    return h.node ? h.node->parent() : nullptr;
}

bool is_stop_line(const engine::RaycastHit& h) {
    return h.node && h.node->compare_tag("sigstop");
}

} // namespace

void checkSignalForPlayer::on_frame() {
    glm::vec3 origin = node().world_position();
    glm::vec3 ahead = node().forward();

    if (auto first = engine::Physics::raycast(origin, ahead, distance)) {
        hit = *first;
        m_open_logged = false;
        if (is_stop_line(*first) && !detctSignal) {
            detctSignal = true;
            engine::Log::info("stop now");
            const engine::Node* pole = pole_of(*first);
            if (lamp_shown(pole, Aspect::Red)) engine::Log::info("ruk jao");
            else if (lamp_shown(pole, Aspect::Yellow)) engine::Log::info("ready to go");
            else engine::Log::info("gooooooooo");
        }
    } else {
        if (!m_open_logged) engine::Log::info("chalta reh");
        m_open_logged = true;
        detctSignal = false;
    }

    if (auto second = engine::Physics::raycast(origin, ahead, distance1)) {
        hit = *second;
        m_open_logged1 = false;
        if (is_stop_line(*second) && !detctSignal1) {
            detctSignal1 = true;
            engine::Log::info(lamp_shown(pole_of(*second), Aspect::Red) ? "gameover" : "gameover not");
        }
    } else if (!detctSignal) {
        // Reached when the first ray's latch is down as well: a line lost by the short ray alone
        // keeps its verdict, so it is not judged twice.
        if (!m_open_logged1) engine::Log::info("chalta reh");
        m_open_logged1 = true;
        detctSignal1 = false;
    }
}

BUSWAY_REGISTER(checkSignalForPlayer) {
    type.field("distance", &checkSignalForPlayer::distance)
        .field("distance1", &checkSignalForPlayer::distance1)
        .field("detctSignal", &checkSignalForPlayer::detctSignal)
        .field("detctSignal1", &checkSignalForPlayer::detctSignal1);
}

} // namespace game
