#include "game/cab/cab_controls.h"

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

BUSWAY_REGISTER(CabControls) {
    type.op("ActivateWiper", &CabControls::ActivateWiper).op("SetDriver", &CabControls::SetDriver);
}

} // namespace game
