/*
 * Runs when the component starts and switches one passenger set on, leaving its siblings as they
 * were; a missing set is logged.
 */
#include "game/world/passengers_path_setting.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/state/level_state.h"

namespace game {

void PassengersPAthSettig::on_start() {
    engine::Node* sets = node().find_child("passengers");
    const int vNo = level_state().vNo;
    // A negative vNo picks child 0; cast unclamped, it would become a huge index.
    engine::Node* set = sets ? sets->child(static_cast<std::size_t>(std::max(vNo, 0))) : nullptr;
    if (!set) {
        engine::Log::warn("PassengersPAthSettig on " + node().path() + ": no passenger set for bus " +
                          std::to_string(vNo));
        return;
    }
    set->set_active(true);
}

BUSWAY_REGISTER(PassengersPAthSettig) {}

} // namespace game
