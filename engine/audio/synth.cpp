/*
 * Builds float sample buffers out of notes, filters and level changes. add_note() mixes notes into
 * a growing buffer through an Envelope and a Timbre; add_wrapped() and start_at_rest() work on
 * buffers that repeat. The normalise functions and fade_ends() rescale a buffer in place, so they
 * belong after the mixing, since a note added later would not be covered by the scaling. Times are
 * turned into sample counts by samples_for(), and all rates are the fixed `rate` of the header.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

// The share of the gap to the input closed at each sample: a cutoff of 1000 Hz gives 1 -
// exp(-0.1425), about 0.133.
LowPass::LowPass(float cutoff) : m_a(1.0f - std::exp(-tau * cutoff / static_cast<float>(rate))) {}

// The numerator alpha, 0, -alpha sums to nothing at 0 Hz and at half the rate, so both ends are
// silenced. `q` is a divisor and must not be zero.
Biquad Biquad::band_pass(float centre, float q) {
    const float w = tau * centre / static_cast<float>(rate), alpha = std::sin(w) / (2 * q);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

// At 0 Hz both the numerator and the denominator sum to 2 - 2c, so the lowest frequencies pass at
// gain 1.
Biquad Biquad::low_pass(float cutoff, float q) {
    const float w = tau * cutoff / static_cast<float>(rate), alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// The numerator sums to zero at 0 Hz, so a constant offset is removed.
Biquad Biquad::high_pass(float cutoff, float q) {
    const float w = tau * cutoff / static_cast<float>(rate), alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void add_wrapped(std::vector<float>& loop, std::size_t at, const std::vector<float>& sound) {
    // An empty loop would make the modulo below divide by zero.
    if (loop.empty()) return;
    for (std::size_t i = 0; i < sound.size(); ++i)
        loop[(at + i) % loop.size()] += sound[i];
}

void start_at_rest(std::vector<float>& loop) {
    if (loop.size() < 2) return;
    std::size_t best = 0;
    float quietest = std::fabs(loop[0]);
    for (std::size_t i = 1; i < loop.size(); ++i) {
        const bool crossing = (loop[i - 1] < 0) != (loop[i] < 0);
        // When no crossing is quieter than the first sample, `best` stays 0 and the loop is left
        // unturned.
        if (crossing && std::fabs(loop[i]) < quietest) {
            quietest = std::fabs(loop[i]);
            best = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(best), loop.end());
}

void normalise_rms(std::vector<float>& samples, float rms, float peak) {
    double sum = 0;
    float loudest = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        loudest = std::max(loudest, std::fabs(s));
    }
    if (sum <= 0) return;
    float k = rms / static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    // With an RMS of 0.1 and a loudest sample of 0.6, asking for 0.2 gives k = 2; a peak of 0.9
    // then lowers k to 1.5, and the RMS ends at 0.15.
    if (loudest * k > peak) k = peak / loudest;
    for (float& s : samples)
        s *= k;
}

// An attack or decay of zero skips its branch, so neither divides by zero. The release scales
// whatever level the note has reached: with the defaults and a length of 1, t = 0.95 gives 0.7 *
// 0.5 = 0.35.
float Envelope::at(float t, float length) const {
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else
        level = sustain;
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
        // Wrapped to one turn while still in double; whole-number harmonics come out the same
        // after the wrap.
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
    // Silence has no peak to scale from and is left alone.
    if (loudest <= 0) return;
    float k = peak / loudest;
    for (float& s : samples)
        s *= k;
}

void fade_ends(std::vector<float>& samples, float seconds) {
    // At most half the buffer each, so the two fades never overlap in a short clip.
    std::size_t n = std::min(samples_for(seconds), samples.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        float k = 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(n));
        samples[i] *= k;
        samples[samples.size() - 1 - i] *= k;
    }
}

float note_hz(int semitones_from_a4) {
    // Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f);
}

} // namespace engine::synth
