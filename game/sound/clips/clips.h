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

/// The bus's diesel at one of its speed bands (0 ticking over to 3 near the governor),
/// coasting or pulling: seamless loops of about 1.5 s.
AudioClip diesel(int band, bool pulling);
constexpr int diesel_band_count = 4;
/// The engine speed each band was made at.
float diesel_band_rpm(int band);
/// A car's petrol engine ticking over (a loop).
AudioClip car_engine();
/// The reversing alarm: one beep a second (a loop).
AudioClip reverse_beeper();
/// Air let out of the brakes as the bus comes to rest.
AudioClip air_brake();
/// The gearbox taking a gear.
AudioClip gear_shift();
/// Tyres sliding in a hard turn (a loop).
AudioClip tyre_squeal();
/// Tyres rolling on asphalt (a loop).
AudioClip road_roll();
/// Rain on the roof (a loop).
AudioClip rain_on_roof();
/// The town around the road (a long loop).
AudioClip town();

} // namespace game::clips
