#pragma once

// The game's clips, one synthesiser a clip; recipes.cpp gives them their names.

#include "engine/audio/audio_clip.h"

namespace game::clips {

using engine::AudioClip;

AudioClip click();
AudioClip tick();
AudioClip door();
AudioClip checkpoint();
AudioClip collision();
/// A seamless one-second loop.
AudioClip horn();
/// A seamless one-second loop.
AudioClip engine_loop();
/// One of the radio's tunes, 1 to radio_tune_count.
AudioClip radio(int number);

constexpr int radio_tune_count = 4;

} // namespace game::clips
