#pragma once

// Small building blocks for synthesising the game's clips: oscillators, envelopes, a
// repeatable noise source and a one-pole filter. Everything is plain arithmetic on
// float buffers so a clip comes out the same on every machine.

#include <cstdint>
#include <vector>

namespace engine::synth {

constexpr int rate = 44100;
constexpr float tau = 6.28318530717958647692f;

/// A repeatable noise source (a linear congruential generator), -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    float next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t m_state;
};

/// One-pole low-pass filter; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(float cutoff);
    float operator()(float x) {
        m_y += m_a * (x - m_y);
        return m_y;
    }

private:
    float m_a;
    float m_y = 0;
};

/// A two-pole filter (the usual biquad), for the resonances of a body or a pipe.
class Biquad {
public:
    /// Passes a band around `centre` Hz; a larger `q` rings longer and narrower. Peak gain 1.
    static Biquad band_pass(float centre, float q);
    static Biquad low_pass(float cutoff, float q = 0.7071f);
    static Biquad high_pass(float cutoff, float q = 0.7071f);
    float operator()(float x) {
        const float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1, m_x1 = x, m_y2 = m_y1, m_y1 = y;
        return y;
    }

private:
    /// From the cookbook's coefficients (a0 not yet divided out).
    Biquad(float b0, float b1, float b2, float a0, float a1, float a2)
        : m_b0(b0 / a0), m_b1(b1 / a0), m_b2(b2 / a0), m_a1(a1 / a0), m_a2(a2 / a0) {}

    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

/// Runs `filter` over a loop as if it had always been repeating: once to settle, then
/// again writing the result, so the filtered loop still joins without a seam.
template <class Filter> void filter_loop(std::vector<float>& loop, Filter filter) {
    for (float x : loop)
        filter(x);
    for (float& x : loop)
        x = filter(x);
}

/// Turns a loop round so it begins at its quietest zero crossing: a loop's seam is
/// inside it anyway, and its first start then comes in without a click.
void start_at_rest(std::vector<float>& loop);

/// Adds `sound` into `loop` from sample `at`, wrapping past the end to the start.
void add_wrapped(std::vector<float>& loop, std::size_t at, const std::vector<float>& sound);

/// Scales so the root-mean-square level is `rms`, then down again if the loudest
/// sample would pass `peak`.
void normalise_rms(std::vector<float>& samples, float rms, float peak);

/// Attack, decay to a sustain level, and release over the note's last `release` seconds.
struct Envelope {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;

    /// The level at `t` seconds into a note of `length` seconds.
    float at(float t, float length) const;
};

/// How a note sounds: relative strengths of the first harmonics, and an optional
/// exponential fade (a plucked or struck sound) on top of the envelope.
struct Timbre {
    std::vector<float> harmonics{1.0f};
    float fade_per_second = 0; ///< 0: held notes
    /// Bells: a partial at this multiple of the frequency (0 for none), fading faster.
    float bell_partial = 0;
};

/// Seconds to samples.
inline std::size_t samples_for(float seconds) {
    return static_cast<std::size_t>(seconds * rate + 0.5f);
}

/// Mixes a note into `out` from `start` seconds (the buffer grows to fit).
void add_note(std::vector<float>& out, float start, float length, float frequency, float amplitude,
              const Timbre& timbre, const Envelope& envelope);

/// Scales so the loudest sample reaches `peak`.
void normalise(std::vector<float>& samples, float peak);

/// Raised-cosine fades over `seconds` at both ends, so the clip starts and ends at rest.
void fade_ends(std::vector<float>& samples, float seconds);

/// The frequency of a note given as semitones from A4 (440 Hz).
float note_hz(int semitones_from_a4);

} // namespace engine::synth
