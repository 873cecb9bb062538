#pragma once

#include "engine/core/node.h"

namespace game {

/// What a traffic-light pole shows. Its children 0, 1 and 2 are the red, yellow and green
/// lamps; a lamp is lit while its node is shown.
enum class Aspect { Red = 0, Yellow = 1, Green = 2 };

/// True when lamp `lamp` of `pole` is shown (false for a pole without that lamp).
inline bool lamp_shown(const engine::Node* pole, Aspect lamp) {
    const engine::Node* n = pole ? pole->child(static_cast<std::size_t>(lamp)) : nullptr;
    return n && n->active_self();
}

/// Shows the one lamp of `aspect` and hides the other two.
inline void show_aspect(engine::Node* pole, Aspect aspect) {
    for (int i = 0; i < 3; ++i) {
        if (engine::Node* lamp = pole->child(static_cast<std::size_t>(i)))
            lamp->set_active(i == static_cast<int>(aspect));
    }
}

} // namespace game
