/*
 * Disables the audio sources on the component's own node at start when the stored sounds setting
 * is 1; any other value leaves them untouched.
 */
#include "game/sound/effects_switch.h"

#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/core/stored_settings.h"
#include "engine/core/type_registry.h"
#include "game/state/stored_keys.h"

namespace game {

BUSWAY_REGISTER(EffectsSwitch) {}

void EffectsSwitch::on_start() {
    if (engine::StoredSettings::get_int(keys::sounds) != 1) return;
    for (engine::AudioSource* a : node().get_components<engine::AudioSource>())
        a->set_enabled(false);
}

} // namespace game
