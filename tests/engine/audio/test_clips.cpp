// Clips for the engine's audio tests (the engine has no clips of its own): plain tones,
// two loops and one-shots from 50 ms to 1.3 s.

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace {

using engine::AudioClip;

template <int Millis, int Hertz, bool Loop> AudioClip tone() {
    namespace synth = engine::synth;
    std::vector<float> s(synth::samples_for(static_cast<float>(Millis) / 1000.0f));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * Hertz * static_cast<double>(i) / synth::rate));
    if (!Loop) synth::fade_ends(s, 0.003f);
    return {"", synth::rate, std::move(s), Loop};
}

[[maybe_unused]] const bool added = [] {
    const engine::ClipRecipe recipes[] = {
        {"loop_a", true, tone<1000, 311, true>},        {"loop_b", true, tone<1000, 32, true>},
        {"blip", false, tone<50, 1500, false>},      {"blip2", false, tone<70, 850, false>},
        {"swell", false, tone<1300, 300, false>},      {"thud", false, tone<650, 60, false>},
        {"chime", false, tone<1100, 523, false>},
    };
    for (const engine::ClipRecipe& r : recipes)
        engine::AudioClips::add(r);
    return true;
}();

} // namespace
