#pragma once

#include "engine/core/event.h"

namespace game {

/// The two door events of the control panel. They live here, below the panel and the
/// sound manager, because both sides need them: the panel raises them and the sound
/// manager, the mission and the passengers listen. GameControl exposes them as its own.
struct DoorEvents {
    /// true = passengers walk to the bus, false = they stand up and get off.
    static inline engine::Event<bool> door;
    /// true opens the bus doors, false closes them.
    static inline engine::Event<bool> BusDoorEvent;
};

} // namespace game
