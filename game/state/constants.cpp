#include "game/state/constants.h"

namespace game {

BUSWAY_REGISTER(Constants) {}

} // namespace game
