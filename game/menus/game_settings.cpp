/*
 * Keeps the settings dialog, the stored settings and the running sound and renderer in agreement.
 * on_start() fills in missing keys, then reads the settings back to set the indicators and apply
 * them; after that each switch flips one setting, stores it and redraws its indicator pair. The
 * stored senses differ: sound and music hold 1 when silenced, shadows hold 1 when on, and
 * transmission holds 1 for automatic and 2 for manual.
 */
#include "game/menus/game_settings.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/render/quality.h"
#include "game/menus/menu_actions.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

using engine::StoredSettings;

/// Shows `on` and hides `off`, or the reverse.
void indicate(const engine::Ref<engine::Node>& on, const engine::Ref<engine::Node>& off, bool state) {
    menu::set_active(on, state);
    menu::set_active(off, !state);
}

} // namespace

// Each key is tested on its own, so a player's choices survive repeated calls and a newly added
// setting gets its default beside existing ones. The defaults are audible effects and music, a
// tilt sensitivity of 1.0, automatic transmission and no shadows.
void GameSettings::SetDefaultPrefs() {
    if (!StoredSettings::has_key(keys::sounds)) StoredSettings::set_int(keys::sounds, 0);
    if (!StoredSettings::has_key(keys::music)) StoredSettings::set_int(keys::music, 0);
    if (!StoredSettings::has_key(keys::tilt_sensitivity)) StoredSettings::set_float(keys::tilt_sensitivity, 1.0f);
    if (!StoredSettings::has_key(keys::transmission)) StoredSettings::set_int(keys::transmission, 1);
    if (!StoredSettings::has_key(keys::shadows)) {
        StoredSettings::set_int(keys::shadows, 0);
        engine::Quality::set_level(plain_quality);
    }
}

void GameSettings::on_start() {
    // Comes first so that every key read below exists.
    SetDefaultPrefs();
    // The stored "sounds" and "music" are 1 when silenced.
    const bool effects = StoredSettings::get_int(keys::sounds) != 1;
    indicate(soundActive, soundInActive, effects);
    // PauseSound() and PauseMusic() are passed true when the sound is to be heard, not when it is
    // to be silenced; the flips below keep to the same sense.
    if (sound) sound->PauseSound(effects);
    const bool music = StoredSettings::get_int(keys::music) != 1;
    indicate(musicActive, musicInActive, music);
    if (sound) sound->PauseMusic(music);
    const bool shadows = StoredSettings::get_int(keys::shadows) == 1;
    indicate(ShadowOn, ShadowOff, shadows);
    engine::Quality::set_level(shadows ? shadows_quality : plain_quality);
    // Set without notifying, so that showing the stored value does not count as the player moving
    // the slider.
    if (engine::Slider* s = tiltslider.get())
        s->set_value_without_notify(StoredSettings::get_float(keys::tilt_sensitivity, 1.0f));
    indicate(Automatic, Manual, StoredSettings::get_int(keys::transmission) == 1);
}

/// Flips a sound switch ("sounds" or "music", 1 = silenced) and passes it to the source.
static void flip_sound_switch(const char* key, const char* log_text, const engine::Ref<engine::Node>& on_indicator,
                       const engine::Ref<engine::Node>& off_indicator, SoundManager* sound,
                       void (SoundManager::*apply)(bool)) {
    const int stored = StoredSettings::get_int(key);
    engine::Log::info(log_text + std::to_string(stored));
    // The new state follows from the old value: a stored 1 (silenced) makes `on` true, stores 0
    // and passes true to the source. A stored 0, or any other value than 1, makes `on` false and
    // stores 1.
    const bool on = stored == 1;
    indicate(on_indicator, off_indicator, on);
    StoredSettings::set_int(key, on ? 0 : 1);
    if (sound) (sound->*apply)(on);
}

void GameSettings::soundNext() {
    flip_sound_switch(keys::sounds, "sound pref in fun: ", soundActive, soundInActive, sound.get(),
                      &SoundManager::PauseSound);
}

void GameSettings::MusicNext() {
    flip_sound_switch(keys::music, "music pref in fun: ", musicActive, musicInActive, sound.get(),
                      &SoundManager::PauseMusic);
}

void GameSettings::ShadowNext() {
    const int stored = StoredSettings::get_int(keys::shadows);
    engine::Log::info("shadows pref in fun: " + std::to_string(stored));
    // The opposite sense to the sound switches: a stored 0 makes `on` true, which selects quality
    // level 4 and stores 1.
    const bool on = stored != 1;
    indicate(ShadowOn, ShadowOff, on);
    engine::Quality::set_level(on ? shadows_quality : plain_quality);
    StoredSettings::set_int(keys::shadows, on ? 1 : 0);
}

void GameSettings::TransmissionControl() {
    engine::Log::info("trans pref in fun: " + std::to_string(StoredSettings::get_int(keys::transmission)));
    // If the manual indicator is showing, the flip goes to automatic and stores 1; otherwise it
    // goes to manual and stores 2. The stored value is only logged, so the indicators have to be
    // set by on_start() before the first flip.
    const bool automatic = menu::is_active(Manual);
    indicate(Automatic, Manual, automatic);
    StoredSettings::set_int(keys::transmission, automatic ? 1 : 2);
}

void GameSettings::TiltSensitivity() {
    // The value is only stored here; no other object is told of the change.
    if (engine::Slider* s = tiltslider.get()) StoredSettings::set_float(keys::tilt_sensitivity, s->value());
}

BUSWAY_REGISTER(GameSettings) {
    type.field("sound", &GameSettings::sound)
        .field("soundActive", &GameSettings::soundActive)
        .field("soundInActive", &GameSettings::soundInActive)
        .field("musicActive", &GameSettings::musicActive)
        .field("musicInActive", &GameSettings::musicInActive)
        .field("ShadowOn", &GameSettings::ShadowOn)
        .field("ShadowOff", &GameSettings::ShadowOff)
        .field("Automatic", &GameSettings::Automatic)
        .field("Manual", &GameSettings::Manual)
        .field("tiltslider", &GameSettings::tiltslider)
        .op("soundNext", &GameSettings::soundNext)
        .op("MusicNext", &GameSettings::MusicNext)
        .op("ShadowNext", &GameSettings::ShadowNext)
        .op("TransmissionControl", &GameSettings::TransmissionControl)
        .op("TiltSensitivity", &GameSettings::TiltSensitivity)
        .op("SetDefaultPrefs", &GameSettings::SetDefaultPrefs);
}

} // namespace game
