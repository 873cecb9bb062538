#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_name.h"
#include "engine/core/component.h"

namespace game {

/// Plays the scene's sound effects and the cab radio on two sources, under the stored
/// switches "sounds" and "music" (read again on every call, so the settings act at once).
/// Each scene has its own; other components reach it through a field named `sound`.
class SoundManager : public engine::Component {
    BUSWAY_COMPONENT(SoundManager)
public:
    /// The music source: radio tracks and any music of the scene.
    engine::Ref<engine::AudioSource> source1;
    /// The effects source.
    engine::Ref<engine::AudioSource> source2;
    /// The scene's background (the town around the road), an effect like the others: it
    /// is silenced and enabled with the effects source.
    engine::Ref<engine::AudioSource> ambience;
    engine::ClipName buttonclick;
    engine::ClipName HornSoundclip;
    engine::ClipName screamSoundClip;
    engine::ClipName checkPointClip;
    engine::ClipName blinksound;
    engine::ClipName busdoorOpen;
    /// The radio's tracks, in the order the radio button plays them.
    std::vector<engine::ClipName> radiosounds;
    /// The next radio track.
    int count = 0;

    void ButtonClickSound();
    void HornSound();
    void HornSoundoff();
    void signalBlinkSounds();
    /// The next radio track; after the last one a press is silent, then it starts over.
    void RadioSounds();
    /// The door sound; the argument is ignored (the door event carries it).
    void BusDoorOpenSound(bool temp);
    /// The collision sound, damped for a second; silent while the effects source plays.
    void BusHitSound();
    void playCheckPointsound();
    /// true enables the effects source, false silences it.
    void PauseSound(bool isStop);
    /// true enables the music source, false silences it.
    void PauseMusic(bool isStop);
    /// Sets both sources enabled (true) or silenced (false).
    void pauseSounds(bool isPause);
    void ResetVolume();
    /// True while effects may be heard: the stored switch lets them play and the effects
    /// source is enabled (the settings and the level's end silence it). The bus follows this.
    bool effects_audible() const;

    void on_start() override;
    void on_enable() override;
    void on_disable() override;

private:
    /// True when the stored "sounds" switch lets effects play and the effects source exists.
    engine::AudioSource* effects() const;
    void one_shot(const engine::ClipName& clip);
};

} // namespace game
