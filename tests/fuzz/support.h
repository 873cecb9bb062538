#pragma once

// What every fuzz target shares: a quiet log, a running headless engine with every
// subsystem and a store open (the game's components read settings when they wake), and a
// component type with one field of each kind a file can set, so the field readers and
// reference checks see fuzzed values.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace fuzz {

/// Mutes standard error (a fuzzer runs millions of inputs) and keeps the log capture
/// from growing without bound. Call at the start of every input.
void quiet_log();

/// A scratch folder of this process, in memory where the machine has it (the store syncs
/// every write, and a disk would make each input cost milliseconds); removed at exit.
const std::filesystem::path& scratch_dir(const char* name);

/// The engine every input of this process runs on: headless, with every subsystem the
/// modules register (physics, audio, drawing, interface), and the stored settings open in
/// a scratch folder. Made on first use and never destroyed.
engine::Engine& running_engine();

/// Plays `frames` frames, then empties the scene for the next input.
void play_and_clear(int frames);

/// Reads the input as a scene file; when it loads, builds it into the running engine and
/// plays a few frames of its components.
void load_scene_and_play(const std::uint8_t* data, std::size_t size);

/// The bytes of one input as text.
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
