#include "game/world/bus_respawn.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/physics/rigid_body.h"
#include "game/state/game_manager.h"
#include "game/state/level_record.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

/// Entry `index` of `list`, or null when the list has none there.
engine::Node* entry(const std::vector<engine::Ref<engine::Node>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

} // namespace

void BusRespawn::on_start() {
    GameManager* gm = GameManager::instance();
    const int mode = gm ? gm->currentSelectedMode : 1;
    const int level = gm ? gm->currentSelectedLevel : 1;
    engine::Log::info("GameManager current Selected level: " + std::to_string(level));

    bool fault = false;
    if (mode == 1 || mode == 2) {
        const auto& levels = mode == 1 ? levelsObject : challengelevelsObject;
        engine::Node* start = nullptr;
        if (engine::Node* lvl = entry(levels, level - 1)) start = lvl->child(0);
        if (start) {
            busPosition = start;
        } else {
            // A level the lists do not cover would respawn the bus somewhere unrelated to
            // the road it is on; better not to respawn at all.
            engine::Log::error("BusRespawn: no start point for mode " + std::to_string(mode) + " level " +
                               std::to_string(level) + " in " + node().path());
            fault = true;
        }
    }

    const int vehicle = engine::StoredSettings::get_int(keys::vehicle);
    engine::Node* chosen = entry(buses, vehicle);
    if (!chosen) {
        engine::Log::error("BusRespawn: no bus " + std::to_string(vehicle) + " in the buses of " + node().path());
        fault = true;
    }
    bus = fault ? nullptr : chosen;
}

glm::quat BusRespawn::heading_of(const glm::quat& rotation) {
    const glm::vec3 f = rotation * glm::vec3(0, 0, -1);
    // Looking straight up or down has no heading of its own: the point's up then tells
    // which way its top (and so its front, tipped back) was turned.
    glm::vec3 flat{f.x, 0.0f, f.z};
    if (glm::dot(flat, flat) < 1e-8f) {
        const glm::vec3 u = rotation * glm::vec3(0, 1, 0);
        flat = f.y > 0 ? glm::vec3(-u.x, 0.0f, -u.z) : glm::vec3(u.x, 0.0f, u.z);
    }
    const float yaw = std::atan2(-flat.x, -flat.z);
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0));
}

void BusRespawn::Respawn() {
    engine::Node* b = bus.get();
    engine::Node* point = busPosition.get();
    if (!b || !point) return;
    auto* body = b->get_component<engine::RigidBody>();
    if (body) {
        body->set_velocity(glm::vec3(0.0f));
        body->set_angular_velocity(glm::vec3(0.0f));
        body->is_kinematic = true;
    }
    b->set_world_position(point->world_position());
    b->set_world_rotation(heading_of(point->world_rotation()));
    engine::Log::info("BusRespawn: the bus is back at " + point->path());
    ++level_state().tally.respawns;
    cancel_call("DisableKinematicProperty");
    call_later("DisableKinematicProperty", k_hold_seconds);
}

void BusRespawn::DisableKinematicProperty() {
    engine::Node* b = bus.get();
    if (!b) return;
    if (auto* body = b->get_component<engine::RigidBody>()) {
        body->is_kinematic = false;
        body->set_velocity(glm::vec3(0.0f));
        body->set_angular_velocity(glm::vec3(0.0f));
    }
}

BusRespawn* BusRespawn::find() {
    // Respawn zones share the manager's tag: the manager is the one carrying the component.
    for (engine::Node* n : engine::Scene::find_all_with_tag("BusRespawn"))
        if (auto* r = n->get_component<BusRespawn>()) return r;
    return nullptr;
}

BUSWAY_REGISTER(BusRespawn) {
    type.field("bus", &BusRespawn::bus)
        .field("buses", &BusRespawn::buses)
        .field("busPosition", &BusRespawn::busPosition)
        .field("levelsObject", &BusRespawn::levelsObject)
        .field("challengelevelsObject", &BusRespawn::challengelevelsObject)
        .op("Respawn", &BusRespawn::Respawn)
        .op("DisableKinematicProperty", &BusRespawn::DisableKinematicProperty);
}

} // namespace game
