#include "game/mission/mission_wiring.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "game/state/game_manager.h"
#include "game/state/level_state.h"

namespace game {

void MissionWiring::on_start() {
    TimeerScript* timer = time.get();
    if (!timer) {
        engine::Log::error("MissionWiring on " + node().path() + ": no countdown (time); the fuel never burns");
        return;
    }
    GameManager* gm = GameManager::instance();
    const int level = level_state().LevelNumber;
    if ((!gm || gm->currentSelectedMode == 1) && easyLevels && level >= 1) {
        engine::Node* root = easyLevels->child(static_cast<std::size_t>(level - 1));
        if (LevelFuel* fuel = root ? root->get_component<LevelFuel>() : nullptr) {
            auto& table = timer->levelsMin;
            if (table.size() < static_cast<std::size_t>(level)) table.resize(static_cast<std::size_t>(level), 0.0f);
            table[static_cast<std::size_t>(level - 1)] = fuel->minutes;
        }
    }
    timer->settime();
    m_refills = timer->resets();
}

void MissionWiring::on_frame() {
    TimeerScript* timer = time.get();
    if (!timer || timer->resets() == m_refills) return;
    // The pump restored the supply; the bar refills once the panel has finished opening.
    engine::Node* panel = timer->timebar ? timer->timebar->node().parent() : nullptr;
    auto* anim = panel ? panel->get_component<engine::Animator>() : nullptr;
    if (anim && anim->current_state_name(0) != "Shown") return;
    m_refills = timer->resets();
    timer->start_routine(timer->FuelBarFill());
}

void MissionWiring::on_late_frame() {
    // The panel's animation folds it flat when closed; its texts keep their size, so they
    // show only while it stands at least half open: not over the thin strip it is as it
    // starts to open or has nearly folded away.
    if (TimeerScript* timer = time.get()) {
        engine::Node* panel = timer->timebar ? timer->timebar->node().parent() : nullptr;
        auto* anim = panel ? panel->get_component<engine::Animator>() : nullptr;
        if (anim) {
            const bool open = anim->current_state_name(0) != "Hidden" && panel->local_scale().y >= 0.5f;
            for (std::size_t i = 0; i < panel->child_count(); ++i)
                if (panel->child(i)->active_self() != open) panel->child(i)->set_active(open);
        }
    }
    engine::Node* rain = rainEffect.get();
    if (!rain || !rain->active_self()) return;
    if (!m_bus) m_bus = engine::Scene::find_with_tag("Player");
    if (engine::Node* bus = m_bus.get()) rain->set_world_position(bus->world_position() + glm::vec3(0, 6, 0));
}

BUSWAY_REGISTER(LevelFuel) { type.field("minutes", &LevelFuel::minutes); }

BUSWAY_REGISTER(MissionWiring) {
    type.field("time", &MissionWiring::time)
        .field("easyLevels", &MissionWiring::easyLevels)
        .field("rainEffect", &MissionWiring::rainEffect);
}

} // namespace game
