/*
 * Colours each star text by its child index: with 2 stars, children 0 and 1 light up, child 2
 * dims.
 */
#include "game/level/star_row.h"

#include "engine/core/node.h"
#include "engine/ui/text.h"

namespace game {

void show_stars(engine::Node* row, int stars) {
    if (!row) return;
    for (std::size_t i = 0; i < row->child_count(); ++i)
        if (auto* star = row->child(i)->get_component<engine::Text>())
            star->color = static_cast<int>(i) < stars ? k_star_earned : k_star_unearned;
}

} // namespace game
