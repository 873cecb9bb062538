#include "game/world/character_movement.h"

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "game/world/checkparking.h"
#include "game/state/cash.h"

namespace game {

namespace {

glm::vec3 move_towards(const glm::vec3& from, const glm::vec3& to, float step) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    return len <= step || len == 0.0f ? to : from + d / len * step;
}

} // namespace

void characterMovement::on_frame() {
    // The door moves with the bus, and the bus may change: look it up each frame.
    temp = engine::Scene::find_with_tag("door");
    if (auto* walk = get_component<engine::ClipPlayer>()) walk->play(k_walk_clip);
    engine::Node& self = node();
    if (engine::Node* door = temp.get())
        self.set_world_position(move_towards(self.world_position(), door->world_position(), k_step));

    const glm::vec3 eye = self.world_position() + glm::vec3(0, 1.5f, 0);
    // Solid bodies only: a bay's corner trigger between the figure and the door must not
    // keep it from boarding.
    auto found = engine::Physics::raycast(eye, self.forward(), 1.0f, false);
    if (!found) return;
    hit = *found;
    engine::Node* other = hit.node.get();
    if (!other || !other->compare_tag("Player")) return;

    self.set_active(false);
    ++level_state().passengerloadcount;
    if (engine::Node* effect = dollar.get())
        if (auto* clip = effect->get_component<engine::ClipPlayer>(); clip && !clip->is_playing()) clip->play();
    const int cash = add_cash(k_fare);
    if (engine::Text* t = cashtext.get()) t->set_text(std::to_string(cash));
}

BUSWAY_REGISTER(characterMovement) {
    type.field("temp", &characterMovement::temp)
        .field("dollar", &characterMovement::dollar)
        .field("cashtext", &characterMovement::cashtext);
}

} // namespace game
