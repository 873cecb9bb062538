/*
 * Routes the scene's sounds to their sources: effect clips go to source2 and radio tracks to
 * source1, while ambience is switched alongside the effects. Effect methods fetch their source
 * through effects(), which rereads the stored setting and yields null when nothing may play, so
 * one null test covers each call. A bus hit lowers the volume of source2 and schedules its return.
 * Door events arrive through a subscription held between enable and disable.
 */
#include "game/sound/sound_manager.h"

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "game/state/door_events.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

bool switched_off(const char* key) { return engine::StoredSettings::get_int(key) == 1; }

void enable_source(engine::AudioSource* source, bool on) {
    if (source) source->set_enabled(on);
}

} // namespace

// Null stands for two cases, the stored setting at 1 or no source2, and callers treat them alike.
engine::AudioSource* SoundManager::effects() const {
    return switched_off(keys::sounds) ? nullptr : source2.get();
}

void SoundManager::one_shot(const engine::ClipName& clip) {
    if (engine::AudioSource* s = effects()) s->PlayOneShot(clip.name);
}

void SoundManager::on_start() {
    engine::Log::info("sounds in soundmanager : " + std::to_string(engine::StoredSettings::get_int(keys::sounds)));
    engine::Log::info("music in soundmanager : " + std::to_string(engine::StoredSettings::get_int(keys::music)));
    engine::AudioListener::set_volume(1);
    if (switched_off(keys::sounds)) {
        enable_source(source2.get(), false);
        enable_source(ambience.get(), false);
    }
    if (switched_off(keys::music)) enable_source(source1.get(), false);
}

// The event is static and can outlive this component, while the lambda captures this. on_disable()
// must remove it under the same key, or a later door event would call into a dead object.
void SoundManager::on_enable() {
    DoorEvents::BusDoorEvent.add(this, [this](bool open) { BusDoorOpenSound(open); });
}

void SoundManager::on_disable() { DoorEvents::BusDoorEvent.remove(this); }

void SoundManager::ButtonClickSound() { one_shot(buttonclick); }
void SoundManager::signalBlinkSounds() { one_shot(blinksound); }
void SoundManager::BusDoorOpenSound(bool) { one_shot(busdoorOpen); }
void SoundManager::playCheckPointsound() { one_shot(checkPointClip); }

void SoundManager::HornSound() {
    if (engine::AudioSource* s = effects()) {
        s->set_clip(HornSoundclip);
        s->Play();
    }
}

void SoundManager::HornSoundoff() {
    if (engine::AudioSource* s = effects()) {
        s->set_clip(HornSoundclip);
        s->Stop();
    }
}

// With three tracks, presses play tracks 0, 1 and 2, the fourth starts nothing and resets count,
// and the fifth plays track 0 again. An empty list lands in the reset branch on each press.
void SoundManager::RadioSounds() {
    if (switched_off(keys::music)) return;
    if (count < static_cast<int>(radiosounds.size())) {
        if (engine::AudioSource* s = source1.get()) {
            s->set_clip(radiosounds[static_cast<std::size_t>(count)]);
            s->Play();
        }
        ++count;
    } else {
        count = 0;
    }
}

void SoundManager::BusHitSound() {
    engine::AudioSource* s = effects();
    if (!s || s->is_playing()) return;
    // A reset still pending from an earlier hit would raise the volume in the middle of this one,
    // so it is dropped before a new one is scheduled.
    cancel_call("ResetVolume");
    s->set_volume(0.35f);
    s->PlayOneShot(screamSoundClip.name);
    call_later("ResetVolume", 1.0);
}

// Takes source2 directly instead of going through effects(), so the volume returns to 1 even if
// effects were switched off in the second after a hit.
void SoundManager::ResetVolume() {
    if (engine::AudioSource* s = source2.get()) s->set_volume(1);
}

bool SoundManager::effects_audible() const {
    const engine::AudioSource* s = effects();
    return s && s->is_active_and_enabled();
}

void SoundManager::PauseSound(bool isStop) {
    enable_source(source2.get(), isStop);
    enable_source(ambience.get(), isStop);
}
void SoundManager::PauseMusic(bool isStop) { enable_source(source1.get(), isStop); }

void SoundManager::pauseSounds(bool isPause) {
    enable_source(source1.get(), isPause);
    enable_source(source2.get(), isPause);
    enable_source(ambience.get(), isPause);
}

BUSWAY_REGISTER(SoundManager) {
    type.field("source1", &SoundManager::source1)
        .field("source2", &SoundManager::source2)
        .field("ambience", &SoundManager::ambience)
        .field("buttonclick", &SoundManager::buttonclick)
        .field("HornSoundclip", &SoundManager::HornSoundclip)
        .field("screamSoundClip", &SoundManager::screamSoundClip)
        .field("checkPointClip", &SoundManager::checkPointClip)
        .field("blinksound", &SoundManager::blinksound)
        .field("busdoorOpen", &SoundManager::busdoorOpen)
        .field("radiosounds", &SoundManager::radiosounds)
        .op("ButtonClickSound", &SoundManager::ButtonClickSound)
        .op("HornSound", &SoundManager::HornSound)
        .op("HornSoundoff", &SoundManager::HornSoundoff)
        .op("signalBlinkSounds", &SoundManager::signalBlinkSounds)
        .op("RadioSounds", &SoundManager::RadioSounds)
        .op("BusDoorOpenSound", &SoundManager::BusDoorOpenSound)
        .op("BusHitSound", &SoundManager::BusHitSound)
        .op("playCheckPointsound", &SoundManager::playCheckPointsound)
        .op("PauseSound", &SoundManager::PauseSound)
        .op("PauseMusic", &SoundManager::PauseMusic)
        .op("pauseSounds", &SoundManager::pauseSounds)
        .op("ResetVolume", &SoundManager::ResetVolume);
}

} // namespace game
