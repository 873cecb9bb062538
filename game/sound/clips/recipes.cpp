// The names scene files give the game's clips, and how each is made.

#include "engine/audio/audio_clip.h"
#include "game/sound/clips/clips.h"

namespace game::clips {

namespace {

// A recipe takes its maker without arguments, so the tune number is fixed at compile time. Numbers
// count from 1; radio() clamps the tune it picks but not the name it gives, so radio_tune<5> would
// hold tune 4 labelled "radio5".
template <int N> AudioClip radio_tune() { return radio(N); }
// Bands count from 0, and BusSound keeps band b coasting at layer 2b and pulling at 2b + 1:
// diesel_band<2, true> is "diesel_mid_pull", its layer 5.
template <int Band, bool Pulling> AudioClip diesel_band() { return diesel(Band, Pulling); }

// Initialising this constant runs the lambda once during static initialisation, which registers
// the recipes without anyone calling in; the stored value itself is never read.
[[maybe_unused]] const bool added = [] {
    // The string is what players ask for, not the function's name: BusSound looks up "rain_roof",
    // made by rain_on_roof, so renaming an entry means changing its layers too.
    const engine::ClipRecipe recipes[] = {
        {"horn", true, horn},
        {"click", false, click},
        {"tick", false, tick},
        {"door", false, door},
        {"checkpoint", false, checkpoint},
        {"collision", false, collision},
        {"engine", true, engine_loop},
        {"radio1", false, radio_tune<1>},
        {"radio2", false, radio_tune<2>},
        {"radio3", false, radio_tune<3>},
        {"radio4", false, radio_tune<4>},
        {"diesel_idle", true, diesel_band<0, false>},
        {"diesel_idle_pull", true, diesel_band<0, true>},
        {"diesel_low", true, diesel_band<1, false>},
        {"diesel_low_pull", true, diesel_band<1, true>},
        {"diesel_mid", true, diesel_band<2, false>},
        {"diesel_mid_pull", true, diesel_band<2, true>},
        {"diesel_high", true, diesel_band<3, false>},
        {"diesel_high_pull", true, diesel_band<3, true>},
        {"car_engine", true, car_engine},
        {"reverse_beeper", true, reverse_beeper},
        {"air_brake", false, air_brake},
        {"gear_shift", false, gear_shift},
        {"tyre_squeal", true, tyre_squeal},
        {"road_roll", true, road_roll},
        {"rain_roof", true, rain_on_roof},
        {"town", true, town},
    };
    for (const engine::ClipRecipe& r : recipes)
        engine::AudioClips::add(r);
    return true;
}();

} // namespace

} // namespace game::clips
