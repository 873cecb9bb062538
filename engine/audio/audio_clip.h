#pragma once

// Sounds as sample data. The game ships no recorded sounds: each clip is synthesised by
// the game's own code from a recipe. The build makes every clip once and keeps it as a
// WAV file in the clip store, which the game reads at run time; a clip missing there (a
// build that skipped that step, a test) is synthesised on first use instead.

#include <filesystem>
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

/// How one named clip is made.
struct ClipRecipe {
    std::string name;
    /// What `make` returns loops; the store keeps samples only, so this says it.
    bool loopable = false;
    AudioClip (*make)() = nullptr;
};

/// The named clips the game plays. The game adds its recipes at start-up (static
/// initialisers); scene files name clips by those names.
class AudioClips {
public:
    /// Adds a recipe; a second recipe of the same name is refused (false).
    static bool add(ClipRecipe recipe);
    /// The clip of that name, read from the store or built on first use; nullptr for an
    /// unknown name. The clip lives as long as the program; safe from any thread.
    static const AudioClip* get(std::string_view name);
    /// True when `get` knows the name; builds nothing (scene loading checks names with it).
    static bool known(std::string_view name);
    /// A fresh copy of the clip, synthesised now; an empty clip for an unknown name.
    static AudioClip build(std::string_view name);
    /// Every name `get` knows, sorted.
    static std::vector<std::string> names();

    /// The folder of made clips (NAME.wav): $BUSWAY_SOUNDS_DIR when set, else the one the
    /// build writes.
    static const std::filesystem::path& store();
    static void set_store(const std::filesystem::path& folder);
    /// Synthesises every clip and writes it to `folder` (made if missing). False, with
    /// the reason in `error`, when a file cannot be written.
    static bool write_store(const std::filesystem::path& folder, std::string& error);
};

} // namespace engine
