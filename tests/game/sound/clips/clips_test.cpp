/*
 * Checks the sound clips as raw samples, without playing anything. One group of tests runs once
 * per clip name and looks at level, offset, repeatability and clean ends. The others compare the
 * clip list with a table, the radio tunes with each other, lookups from two threads, and the
 * diesel bands with the engine speed each was made for. AudioClips::get() hands out one shared
 * clip per name, while build() synthesises a fresh copy.
 */
#include <algorithm>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"

namespace {

using engine::AudioClip;
using engine::AudioClips;

// The parameter is a clip's name, so a clip added to the list gets these tests without further
// work here.
class EveryClip : public testing::TestWithParam<std::string> {};

TEST_P(EveryClip, IsTheSameEveryTimeAndWithinFullScale) {
    const AudioClip* clip = AudioClips::get(GetParam());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam());
    EXPECT_EQ(AudioClips::get(GetParam()), clip) << "built once";
    ASSERT_FALSE(clip->samples.empty());
    // The fresh build must equal the shared clip sample for sample, so synthesis may not depend on
    // unseeded randomness or on earlier calls.
    EXPECT_EQ(AudioClips::build(GetParam()).samples, clip->samples)
        << "synthesis must be repeatable, and the build's clip store up to date";
    float peak = 0;
    // Kept in double because a clip has many thousands of samples, and rounding in a float sum
    // could blur the small mean tested below.
    double sum = 0;
    for (float s : clip->samples) {
        // Has to come before the peak: std::max(peak, NaN) returns peak, so a NaN would go
        // unnoticed there.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
        sum += s;
    }
    EXPECT_LE(peak, 1.0f);
    // Audible, and not pushed to the limit where it would sound harsh.
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 0.95f);
    // An offset would thump when the sound starts and stops.
    EXPECT_LT(std::fabs(sum / static_cast<double>(clip->samples.size())), 0.02);
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
    const AudioClip& clip = *AudioClips::get(GetParam());
    const auto& s = clip.samples;
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    // A one-shot must end near zero, since silence follows it. A loop may end elsewhere, because
    // its own start follows.
    if (!clip.loopable) {
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        return;
    }
    // A loop runs from its end into its start: that step must be no larger than the
    // steps inside the clip.
    float largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest_step = std::max(largest_step, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest_step);
}

// The clip's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Audio, EveryClip, testing::ValuesIn(AudioClips::names()),
                         [](const auto& info) { return info.param; });

TEST(AudioClips, TheGameFindsEveryClipItNames) {
    struct Expect {
        const char* name;
        bool loopable;
        float shortest, longest; // seconds
    };
    const Expect expected[] = {
        {"horn", true, 0.5f, 2},   {"click", false, 0.01f, 0.2f},  {"tick", false, 0.01f, 0.2f},
        {"door", false, 0.5f, 3},  {"checkpoint", false, 0.3f, 2}, {"collision", false, 0.2f, 1.5f},
        {"engine", true, 0.5f, 2}, {"radio1", false, 5, 30},       {"radio2", false, 5, 30},
        {"radio3", false, 5, 30},  {"radio4", false, 5, 30},
        {"diesel_idle", true, 1, 2.5f}, {"diesel_idle_pull", true, 1, 2.5f}, {"diesel_low", true, 1, 2.5f},
        {"diesel_low_pull", true, 1, 2.5f}, {"diesel_mid", true, 1, 2.5f}, {"diesel_mid_pull", true, 1, 2.5f},
        {"diesel_high", true, 1, 2.5f}, {"diesel_high_pull", true, 1, 2.5f}, {"car_engine", true, 1, 2.5f},
        {"reverse_beeper", true, 0.5f, 2}, {"air_brake", false, 0.5f, 2}, {"gear_shift", false, 0.1f, 1},
        {"tyre_squeal", true, 1, 4}, {"road_roll", true, 1, 4}, {"rain_roof", true, 2, 8},
        {"town", true, 8, 30},
    };
    // Together with the lookups below, which need every listed name to exist, equal sizes mean
    // that a new clip also needs a row in this table.
    EXPECT_EQ(AudioClips::names().size(), std::size(expected));
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const AudioClip* clip = AudioClips::get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->loopable, e.loopable);
        EXPECT_GE(clip->length(), e.shortest);
        EXPECT_LE(clip->length(), e.longest);
    }
    // Names are matched with their case, and an unknown one gives null; build() answers an unknown
    // name with an empty clip instead.
    EXPECT_EQ(AudioClips::get("Horn"), nullptr);
    EXPECT_EQ(AudioClips::get("radio5"), nullptr);
    EXPECT_TRUE(AudioClips::build("nothing").samples.empty());
}

TEST(AudioClips, TheRadioTunesAreFourDifferentPieces) {
    for (int a = 1; a <= 4; ++a) {
        // Starting at a + 1 takes each pair once and never compares a tune with itself.
        for (int b = a + 1; b <= 4; ++b) {
            const auto& x = AudioClips::get("radio" + std::to_string(a))->samples;
            const auto& y = AudioClips::get("radio" + std::to_string(b))->samples;
            // Compare the opening second: two tunes must not share it.
            double diff = 0;
            // 44100 samples make one second. The table above asks at least 5 s of each tune, so
            // the index stays inside both.
            for (std::size_t i = 0; i < 44100; ++i)
                diff += std::fabs(x[i] - y[i]);
            EXPECT_GT(diff / 44100, 0.01) << a << " and " << b;
        }
    }
}

} // namespace

namespace {

TEST(AudioClips, TwoThreadsAskingAtOnceGetTheOneClip) {
    // The first asks for a clip may come from more than one thread at once.
    const std::vector<std::string> names = engine::AudioClips::names();
    std::vector<const engine::AudioClip*> seen_by_worker;
    std::thread worker([&] {
        for (const std::string& n : names)
            seen_by_worker.push_back(engine::AudioClips::get(n));
    });
    std::vector<const engine::AudioClip*> seen_here;
    // Walks the names backwards while the worker goes forwards, so the two threads ask for
    // different clips first and meet in between. Inserting at the front restores the list's order
    // for the comparison.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        seen_here.insert(seen_here.begin(), engine::AudioClips::get(*it));
    // The worker's vector may be read only after the join; until then the worker is still filling
    // it.
    worker.join();
    EXPECT_EQ(seen_by_worker, seen_here);
}

} // namespace

#include "engine/audio/synth.h"
#include "game/sound/clips/clips.h"

namespace {

/// The lag (in samples, between `shortest` and `longest`) at which the clip best matches itself.
std::size_t strongest_period(const std::vector<float>& s, std::size_t shortest, std::size_t longest) {
    // Scores each lag by multiplying samples that far apart and adding up. At the true period the
    // bursts line up and the sum is largest.
    std::size_t best = shortest;
    // Low enough that the first lag is taken even if its score is negative.
    double best_score = -1e30;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double score = 0;
        // Every third sample is enough to rank the lags and costs a third of the work.
        for (std::size_t i = 0; i + lag < s.size(); i += 3)
            score += static_cast<double>(s[i]) * s[i + lag];
        // The strict comparison keeps the shorter lag on a tie.
        if (score > best_score) best_score = score, best = lag;
    }
    return best;
}

TEST(EngineClips, EachBandFiresAtItsEngineSpeedAndIsMoreThanAHum) {
    const char* names[] = {"diesel_idle", "diesel_low", "diesel_mid", "diesel_high"};
    for (int band = 0; band < game::clips::diesel_band_count; ++band) {
        // Each band comes in two layers: the plain name for coasting and "_pull" for pulling.
        for (const char* suffix : {"", "_pull"}) {
            const std::string name = std::string(names[band]) + suffix;
            SCOPED_TRACE(name);
            const AudioClip& clip = *AudioClips::get(name);
            // Six cylinders fire three times a turn.
            const double firing = game::clips::diesel_band_rpm(band) / 60.0 * 3.0;
            // At 600 rpm, for example, firing is 600 / 60 * 3 = 30 Hz, a period of 1470 samples,
            // and the search runs from 1176 to 1764. Staying within a fifth keeps out half and
            // double the period, which could match as well.
            const double period = strongest_period(clip.samples, static_cast<std::size_t>(44100 / firing * 0.8),
                                                   static_cast<std::size_t>(44100 / firing * 1.2));
            EXPECT_NEAR(44100 / period, firing, firing * 0.03);
            // Its character lives above the firing rate's hum: a fair share of the sound
            // is above 300 Hz, where a phone's speaker can play it.
            std::vector<float> high = clip.samples;
            // Filters in place, hence the copy: the untouched samples are still needed for the
            // total energy.
            engine::synth::filter_loop(high, engine::synth::Biquad::high_pass(300));
            double all = 0, above = 0;
            for (std::size_t i = 0; i < high.size(); ++i) {
                all += static_cast<double>(clip.samples[i]) * clip.samples[i];
                above += static_cast<double>(high[i]) * high[i];
            }
            EXPECT_GT(above / all, 0.08);
        }
    }
}

} // namespace
