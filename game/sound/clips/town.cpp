// The town around the road: far-off traffic rising and falling, cars passing a street or
// two away, and sparrows. One long loop, laid down around a circle so it repeats unseen.

#include <cmath>

#include "engine/audio/synth.h"
#include "game/sound/clips/clips.h"

namespace game::clips {

using namespace engine::synth;

namespace {

float seconds_at(std::size_t i) { return static_cast<float>(i) / static_cast<float>(rate); }

/// One chirp: a quick falling whistle with a flutter.
std::vector<float> chirp(float from_hz, float to_hz, float length) {
    std::vector<float> s(samples_for(length));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float u = static_cast<float>(i) / static_cast<float>(s.size());
        float hz = from_hz + (to_hz - from_hz) * u;
        phase += 6.283185307179586 * hz / rate;
        float env = std::sin(3.14159265f * u);
        s[i] = env * env * static_cast<float>(std::sin(phase)) * (0.8f + 0.2f * std::sin(tau * 60 * seconds_at(i)));
    }
    return s;
}

} // namespace

AudioClip town() {
    constexpr float seconds = 16;
    const std::size_t n = samples_for(seconds);
    Noise noise(701);
    // The rumble of the town's traffic, swelling and easing at whole numbers of times a loop.
    std::vector<float> rumble(n);
    for (float& x : rumble)
        x = noise.next();
    filter_loop(rumble, Biquad::low_pass(180, 0.8f));
    filter_loop(rumble, Biquad::high_pass(35));
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        float t = seconds_at(i) / seconds;
        float swell = 0.7f + 0.2f * std::sin(tau * 2 * t) + 0.1f * std::sin(tau * 5 * t + 1.3f);
        s[i] = swell * rumble[i];
    }
    // Cars passing further off: a whoosh that swells and fades over a few seconds.
    for (int c = 0; c < 5; ++c) {
        const float length = 2.5f + 1.5f * std::fabs(noise.next());
        std::vector<float> pass(samples_for(length));
        Biquad tone = Biquad::band_pass(500 + 300 * noise.next(), 0.9f);
        for (std::size_t i = 0; i < pass.size(); ++i) {
            float u = static_cast<float>(i) / static_cast<float>(pass.size());
            pass[i] = 0.35f * std::pow(std::sin(3.14159265f * u), 3.0f) * tone(noise.next());
        }
        add_wrapped(s, samples_for(seconds * (static_cast<float>(c) + 0.5f * std::fabs(noise.next())) / 5), pass);
    }
    // Sparrows: a few short phrases of chirps.
    for (int phrase = 0; phrase < 6; ++phrase) {
        std::size_t at = samples_for(seconds * (static_cast<float>(phrase) + 0.3f * std::fabs(noise.next())) / 6);
        const int notes = 3 + static_cast<int>(3 * std::fabs(noise.next()));
        for (int k = 0; k < notes; ++k) {
            float top = 4200 + 900 * noise.next();
            std::vector<float> c = chirp(top, top - 1100 - 400 * std::fabs(noise.next()), 0.06f + 0.03f * std::fabs(noise.next()));
            for (float& x : c)
                x *= 0.06f;
            add_wrapped(s, at, c);
            at += samples_for(0.11f + 0.05f * std::fabs(noise.next()));
        }
    }
    normalise_rms(s, 0.12f, 0.8f);
    start_at_rest(s);
    return {"", rate, std::move(s), true};
}

} // namespace game::clips
