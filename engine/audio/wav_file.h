#pragma once

// Clips as WAV files: mono, 32-bit float samples (so a stored clip holds exactly the
// samples that were synthesised) or 16-bit integers.

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Writes `clip` as a mono 32-bit float WAV. False, with the reason in `error`, on failure.
bool write_wav(const std::filesystem::path& file, const AudioClip& clip, std::string& error);

/// Reads a mono WAV (32-bit float or 16-bit PCM) into `clip`'s rate and samples. False,
/// with what is wrong in `error` (a missing file, another format, a cut-off file).
bool read_wav(const std::filesystem::path& file, AudioClip& clip, std::string& error);

} // namespace engine
