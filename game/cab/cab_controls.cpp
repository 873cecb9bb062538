#include "game/cab/cab_controls.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/cab/cab_instruments.h"

namespace game {

namespace {

HR_ExtraComponentHandling* cab() {
    HR_ExtraComponentHandling* it = HR_ExtraComponentHandling::Instance();
    if (!it) engine::Log::warn("CabControls: no bus cab in the scene; the button does nothing");
    return it;
}

} // namespace

void CabControls::ActivateWiper(bool isActivate) {
    if (HR_ExtraComponentHandling* it = cab()) it->ActivateWiper(isActivate);
}

void CabControls::SetDriver(bool isDriver) {
    if (HR_ExtraComponentHandling* it = cab()) it->SetDriver(isDriver);
}

void CabControls::on_frame() {
    const bool raining = rain && rain->active_in_hierarchy();
    if (raining == m_raining) return;
    m_raining = raining;
    HR_ExtraComponentHandling* it = HR_ExtraComponentHandling::Instance();
    if (!it) return;
    // The wiper control flips the wipers; flip them only when they are not already
    // doing what the weather asks (the player may have switched them on before).
    bool running = false;
    for (const auto& wiper : it->wipers)
        if (wiper)
            if (auto* anim = wiper->get_component<engine::Animator>())
                running = running || anim->get_bool("wiperactive");
    if (running != raining) it->ActivateWiper(raining);
}

BUSWAY_REGISTER(CabControls) {
    type.field("rain", &CabControls::rain)
        .op("ActivateWiper", &CabControls::ActivateWiper)
        .op("SetDriver", &CabControls::SetDriver);
}

} // namespace game
