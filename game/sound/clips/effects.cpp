// The game's sound effects, synthesised. Each is short and soft-edged: a few milliseconds
// of attack so nothing pops, and a decay that dies away before the clip ends.

#include <cmath>

#include "game/sound/clips/clips.h"
#include "engine/audio/synth.h"

namespace game::clips {

using namespace engine::synth;

namespace {

float seconds_at(std::size_t i) {
    return static_cast<float>(i) / static_cast<float>(rate);
}

/// sin(2 pi f t) that repeats exactly every second for a whole number of hertz, so a
/// loop built from these joins without a seam.
double whole_sine(int hertz, std::size_t i) {
    return std::sin(6.283185307179586 * static_cast<double>((static_cast<std::uint64_t>(hertz) * i) % rate) /
                    rate);
}

AudioClip finished(std::string name, std::vector<float> samples, float peak, float edge_fade = 0.003f) {
    normalise(samples, peak);
    fade_ends(samples, edge_fade);
    return {std::move(name), rate, std::move(samples), false};
}

/// A short struck sound: a tone (with an optional overtone) and a burst of soft noise,
/// each dying away at its own rate.
struct Tap {
    float length;
    float tone_hz, overtone_hz; ///< overtone at 0.4 of the tone; 0 for none
    float tone_decay;           ///< per second
    float noise_cutoff, noise_decay;
    float tone_mix, noise_mix;
    float attack; ///< seconds
    std::uint32_t seed;
};

AudioClip tap(std::string name, const Tap& p, float peak) {
    std::vector<float> s(samples_for(p.length));
    Noise noise(p.seed);
    LowPass soften(p.noise_cutoff);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        float tone = std::sin(tau * p.tone_hz * t);
        if (p.overtone_hz > 0) tone += 0.4f * std::sin(tau * p.overtone_hz * t);
        float burst = soften(noise.next()) * std::exp(-p.noise_decay * t);
        s[i] = (p.tone_mix * tone * std::exp(-p.tone_decay * t) + p.noise_mix * burst) *
               std::min(1.0f, t / p.attack);
    }
    return finished(std::move(name), std::move(s), peak);
}

} // namespace

AudioClip click() {
    // A soft tap: a short high ping over a breath of filtered noise.
    return tap("click", {0.05f, 1500, 0, 150, 3500, 260, 0.7f, 0.5f, 0.0015f, 11}, 0.5f);
}

AudioClip tick() {
    // The indicator relay: a dry woody knock, lower than the button click.
    return tap("tick", {0.07f, 850, 2300, 110, 1800, 180, 0.8f, 0.6f, 0.001f, 23}, 0.45f);
}

AudioClip door() {
    // A pneumatic door: a swelling then fading hiss of air, and a soft thump as it seats.
    const float length = 1.3f, thump_at = 0.95f;
    std::vector<float> s(samples_for(length));
    Noise noise(37);
    LowPass top(2600), bottom(350);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        float n = noise.next();
        float band = top(n) - bottom(n);
        float swell = std::min(1.0f, t / 0.12f) * std::exp(-2.2f * t);
        float v = 0.9f * band * swell;
        if (t >= thump_at) {
            float u = t - thump_at;
            v += 0.8f * std::sin(tau * 68 * u) * std::exp(-14 * u) * std::min(1.0f, u / 0.004f);
        }
        s[i] = v;
    }
    return finished("door", std::move(s), 0.6f, 0.02f);
}

AudioClip checkpoint() {
    // A bright rising chime: three bell notes of a major chord.
    std::vector<float> s;
    const Timbre bell{{1.0f, 0.15f}, 3.5f, 2.76f};
    const Envelope env{0.004f, 0.2f, 0.6f, 0.25f};
    const int notes[] = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k)
        add_note(s, 0.11f * static_cast<float>(k), 0.8f, note_hz(notes[k]), k == 3 ? 1.0f : 0.8f, bell, env);
    return finished("checkpoint", std::move(s), 0.6f);
}

AudioClip collision() {
    // A heavy thud: a falling low tone and a short crunch, then a smaller bounce.
    std::vector<float> s(samples_for(0.65f));
    Noise noise(41);
    LowPass crunch(1300);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        float hz = 45 + 85 * std::exp(-9 * t);
        phase += 6.283185307179586 * hz / rate;
        float thud = static_cast<float>(std::sin(phase)) * std::exp(-7 * t);
        float grit = crunch(noise.next()) * std::exp(-14 * t);
        float bounce_t = t - 0.11f;
        float bounce = bounce_t > 0 ? 0.4f * std::sin(tau * 95 * bounce_t) * std::exp(-20 * bounce_t) : 0.0f;
        s[i] = (thud + 0.7f * grit + bounce) * std::min(1.0f, t / 0.002f);
    }
    return finished("collision", std::move(s), 0.8f, 0.01f);
}

AudioClip horn() {
    // A two-tone bus horn held as long as the button is: one second that repeats without a
    // seam (every partial is a whole number of hertz and starts at zero).
    std::vector<float> s(rate);
    const int tones[] = {311, 392};
    const float partials[] = {1.0f, 0.55f, 0.35f, 0.2f, 0.12f, 0.06f};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = 0;
        for (int hz : tones) {
            for (int h = 0; h < 6; ++h)
                v += partials[h] * whole_sine(hz * (h + 1), i);
        }
        double tremolo = 1.0 - 0.06 * (1.0 - std::cos(6.283185307179586 * 5 * static_cast<double>(i) / rate));
        s[i] = static_cast<float>(v * tremolo);
    }
    normalise(s, 0.7f);
    return {"horn", rate, std::move(s), true};
}

AudioClip engine_loop() {
    // A diesel idling: a low firing rhythm with a little rattle on top, one seamless second.
    std::vector<float> s(rate);
    const float partials[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.18f, 0.12f, 0.08f};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = 0;
        for (int h = 0; h < 8; ++h)
            v += partials[h] * whole_sine(32 * (h + 1), i);
        // The cylinders' beat: the whole sound swells fifteen times a second.
        double beat = 0.75 + 0.25 * whole_sine(15, i);
        double rattle = 0.12 * whole_sine(410, i) * (0.5 + 0.5 * whole_sine(30, i));
        s[i] = static_cast<float>(v * beat + rattle);
    }
    normalise(s, 0.5f);
    return {"engine", rate, std::move(s), true};
}

} // namespace game::clips
