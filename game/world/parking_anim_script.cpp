/*
 * Runs an endless routine that hides one lamp, shows the other two and waits; lamp 1 comes twice
 * in the order, so a full sweep takes four steps, 2 s.
 */
#include "game/world/parking_anim_script.h"

namespace game {

void ParkingAnimScript::on_start() {
    start_routine(Sweep());
}

void ParkingAnimScript::darken(std::size_t lamp) {
    for (std::size_t i = 0; i < 3; ++i)
        if (engine::Node* c = node().child(i)) c->set_active(i != lamp);
}

engine::Routine ParkingAnimScript::Sweep() {
    static constexpr std::size_t k_order[] = {0, 1, 2, 1};
    for (;;) {
        for (std::size_t lamp : k_order) {
            darken(lamp);
            co_await engine::wait_seconds(k_step_seconds);
        }
    }
}

BUSWAY_REGISTER(ParkingAnimScript) {}

} // namespace game
