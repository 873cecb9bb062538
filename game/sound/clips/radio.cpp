// The cab radio's tunes. Each is a short piece in its own key, tempo and metre: a soft
// pad holding the chords, a plucked bass, a light hi-hat and a bell-like melody. The
// melody is written by a seeded walk over the scale that lands on chord tones at the
// strong beats and comes home to the key note at the end, so the tunes never change.

#include <algorithm>
#include <array>
#include <cmath>

#include "game/sound/clips/clips.h"
#include "engine/audio/synth.h"

namespace game::clips {

using namespace engine::synth;

namespace {

constexpr std::array<int, 7> major_scale{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> minor_scale{0, 2, 3, 5, 7, 8, 10};

struct Tune {
    int key; ///< semitones from A4 of the key note
    bool minor;
    float bpm;
    int beats_per_bar;
    std::vector<int> chords;   ///< scale degree (0-6) of each bar's chord
    std::vector<float> rhythm; ///< the melody's note lengths in beats over one bar (phrase ends differ)
    std::uint32_t seed;
    Timbre lead;
};

const std::vector<Tune>& tunes() {
    static const std::vector<Tune> all = {
        // Easy-going pop in C: I V vi IV, twice.
        {-9,
         false,
         112,
         4,
         {0, 4, 5, 3, 0, 4, 5, 3},
         {1, 0.5f, 0.5f, 1, 1},
         101,
         {{1.0f, 0.2f, 0.05f}, 2.5f, 0}},
        // A slow waltz in G.
        {-14, false, 96, 3, {0, 3, 4, 0, 5, 1, 4, 0}, {1.5f, 0.5f, 1}, 202, {{1.0f, 0.1f}, 1.5f, 2.0f}},
        // A laid-back minor groove in A: i VI III VII.
        {-12,
         true,
         100,
         4,
         {0, 5, 2, 6, 0, 5, 2, 6},
         {0.75f, 0.75f, 0.5f, 1, 1},
         303,
         {{1.0f, 0.35f, 0.1f}, 3.0f, 0}},
        // Bright and quick in D: I vi IV V.
        {-7,
         false,
         128,
         4,
         {0, 5, 3, 4, 0, 5, 3, 4},
         {0.5f, 0.5f, 0.5f, 0.5f, 1, 1},
         404,
         {{1.0f, 0.05f}, 4.0f, 3.0f}},
    };
    return all;
}

/// The semitone (from the key note) of scale step `step`, which may run past an octave.
int scale_semitone(const Tune& tune, int step) {
    const auto& scale = tune.minor ? minor_scale : major_scale;
    int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return 12 * octave + scale[static_cast<std::size_t>(step - 7 * octave)];
}

bool in_chord(int step, int degree) {
    int d = ((step - degree) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

float hz(const Tune& tune, int step, int octave_shift) {
    return note_hz(tune.key + scale_semitone(tune, step) + 12 * octave_shift);
}

void add_hat(std::vector<float>& out, float start, Noise& noise) {
    LowPass low(5000);
    std::size_t first = samples_for(start), count = samples_for(0.06f);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float n = noise.next();
        float bright = n - low(n);
        out[first + i] += 0.05f * bright * std::exp(-70 * t) * std::min(1.0f, t / 0.001f);
    }
}

} // namespace

AudioClip radio(int number) {
    const Tune& tune = tunes().at(static_cast<std::size_t>(std::clamp(number, 1, radio_tune_count) - 1));
    const float beat = 60.0f / tune.bpm;
    const float bar = beat * static_cast<float>(tune.beats_per_bar);
    std::vector<float> s;
    Noise walk(tune.seed), hat_noise(tune.seed + 1);

    const Timbre pad{{1.0f, 0.3f, 0.1f}, 0, 0};
    const Envelope pad_env{0.12f, 0.3f, 0.8f, 0.3f};
    const Timbre bass{{1.0f, 0.0f, 0.11f, 0.0f, 0.04f}, 2.0f, 0};
    const Envelope bass_env{0.01f, 0.15f, 0.7f, 0.08f};
    const Envelope lead_env{0.008f, 0.12f, 0.6f, 0.07f};

    int step = 7; // the melody starts on the key note, an octave up
    const std::size_t bars = tune.chords.size();
    for (std::size_t b = 0; b < bars; ++b) {
        const int degree = tune.chords[b];
        const float at = bar * static_cast<float>(b);
        const bool last = b + 1 == bars;
        // The pad holds the bar's triad; the last bar rings on a little longer.
        for (int k : {0, 2, 4})
            add_note(s, at, last ? bar * 1.8f : bar, hz(tune, degree + k, 0), 0.12f, pad, pad_env);
        // The bass: root on the first beat, the fifth halfway through.
        add_note(s, at, bar * 0.5f, hz(tune, degree, -1), 0.35f, bass, bass_env);
        add_note(s, at + bar * 0.5f, bar * 0.5f, hz(tune, degree + 4, -1), 0.28f, bass, bass_env);
        for (int k = 0; k < tune.beats_per_bar; ++k)
            add_hat(s, at + beat * (static_cast<float>(k) + 0.5f), hat_noise);

        // Every fourth bar ends a phrase: a long note and a short one lead on.
        const float bpb = static_cast<float>(tune.beats_per_bar);
        const std::vector<float> rhythm = b % 4 == 3 ? std::vector<float>{bpb - 1, 1} : tune.rhythm;
        float t = 0;
        for (std::size_t n = 0; n < rhythm.size(); ++n) {
            const float length = rhythm[n] * beat;
            const bool strong = n == 0 || std::fmod(t / beat, 2.0f) < 0.01f;
            if (last && n + 1 == rhythm.size()) {
                step = 7; // home
            } else {
                float r = walk.next();
                step += r < -0.3f ? -1 : (r > 0.3f ? 1 : (r > 0 ? 2 : -2));
                step = std::clamp(step, 4, 13);
                // Strong beats sit on a chord tone: move to the nearest one.
                if (strong) {
                    for (int d : {0, 1, -1, 2, -2}) {
                        if (in_chord(step + d, degree)) {
                            step += d;
                            break;
                        }
                    }
                }
            }
            float hold = last && n + 1 == rhythm.size() ? length + bar * 0.8f : length * 0.95f;
            add_note(s, at + t, hold, hz(tune, step, 0), strong ? 0.32f : 0.26f, tune.lead, lead_env);
            t += length;
        }
    }
    normalise(s, 0.55f);
    fade_ends(s, 0.02f);
    return {"radio" + std::to_string(number), rate, std::move(s), false};
}

} // namespace game::clips
