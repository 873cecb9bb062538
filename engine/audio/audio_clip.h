#pragma once

// Sounds as sample data. The game ships no sound files: every clip is synthesised by
// our own code the first time it is asked for, the same samples on every run.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound as mono samples in [-1, 1].
struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;
    /// Made to repeat: its end runs straight into its start. Other clips fade in and out.
    bool loopable = false;

    /// Seconds of sound.
    float length() const {
        return sample_rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sample_rate) : 0.0f;
    }
};

/// The named clips the game plays: "horn", "click", "tick", "door", "checkpoint",
/// "collision", "engine" (a seamless loop) and the radio tunes "radio1" to "radio4".
class AudioClips {
public:
    /// The clip of that name, built on first use; nullptr for an unknown name.
    /// The clip lives as long as the program.
    static const AudioClip* get(std::string_view name);
    /// True when `get` knows the name; builds nothing (scene loading checks names with it).
    static bool known(std::string_view name);
    /// Builds every clip now (safe on another thread: the audio subsystem does it in the
    /// background so the first press of a button does not wait for its sound).
    static void prepare_all();
    /// A fresh copy of the clip, synthesised now; an empty clip for an unknown name.
    static AudioClip build(std::string_view name);
    /// Every name `get` knows, in a fixed order.
    static const std::vector<std::string>& names();
};

} // namespace engine
