#include "game/world/passengers_path_setting.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/state/bus_links.h"

namespace game {

void PassengersPAthSettig::on_start() {
    engine::Node* sets = node().find_child("passengers");
    engine::Node* set = sets ? sets->child(static_cast<std::size_t>(std::max(BusLinks::vNo, 0))) : nullptr;
    if (!set) {
        engine::Log::warn("PassengersPAthSettig on " + node().path() + ": no passenger set for bus " +
                          std::to_string(BusLinks::vNo));
        return;
    }
    set->set_active(true);
}

BUSWAY_REGISTER(PassengersPAthSettig) {}

} // namespace game
