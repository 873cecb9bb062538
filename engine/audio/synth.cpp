/*
 * Builds sound by adding sines into a float buffer, then levels and fades the result. add_note
 * adds to what is already there, so notes may overlap and the raw sum may pass 1. normalise scales
 * by the loudest sample, so it belongs after the last note has been mixed in.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

// At 5000 Hz the factor is about 0.51, so each sample moves the output roughly halfway to the
// input.
LowPass::LowPass(float cutoff) : m_a(1.0f - std::exp(-tau * cutoff / static_cast<float>(rate))) {}

float Envelope::at(float t, float length) const {
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else
        level = sustain;
    // Release scales whatever level was reached, so a note too short for its attack and decay
    // still falls towards zero.
    float left = length - t;
    if (left < release) level *= left / release;
    return level;
}

void add_note(std::vector<float>& out, float start, float length, float frequency, float amplitude,
              const Timbre& timbre, const Envelope& envelope) {
    std::size_t first = samples_for(start);
    std::size_t count = samples_for(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    // The phase in double: long notes would drift out of tune in float.
    const double step = 6.283185307179586 * static_cast<double>(frequency) / rate;
    for (std::size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float phase = static_cast<float>(std::fmod(step * static_cast<double>(i), 6.283185307179586));
        float v = 0;
        for (std::size_t h = 0; h < timbre.harmonics.size(); ++h)
            v += timbre.harmonics[h] * std::sin(phase * static_cast<float>(h + 1));
        if (timbre.bell_partial > 0) v += 0.4f * std::sin(phase * timbre.bell_partial) * std::exp(-6.0f * t);
        if (timbre.fade_per_second > 0) v *= std::exp(-timbre.fade_per_second * t);
        out[first + i] += amplitude * envelope.at(t, length) * v;
    }
}

void normalise(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak to scale, and dividing by it would fill the buffer with NaN.
    if (loudest <= 0) return;
    float k = peak / loudest;
    for (float& s : samples)
        s *= k;
}

void fade_ends(std::vector<float>& samples, float seconds) {
    // At most half the clip, so the two fades never overlap; an empty clip gives n = 0 and skips
    // the loop.
    std::size_t n = std::min(samples_for(seconds), samples.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        float k = 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(n));
        samples[i] *= k;
        samples[samples.size() - 1 - i] *= k;
    }
}

float note_hz(int semitones_from_a4) {
    // Twelve semitones double the frequency: -12 gives 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f);
}

} // namespace engine::synth
