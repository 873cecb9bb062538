#pragma once

// What every fuzz target shares: a quiet log, the assets folder of this checkout, and a
// component type with one field of each kind a file can set, so the field readers and
// reference checks see fuzzed values.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

/// Mutes standard error (a fuzzer runs millions of inputs) and keeps the log capture
/// from growing without bound. Call at the start of every input.
void quiet_log();

/// A scratch folder of this process, in memory where the machine has it (the store syncs
/// every write, and a disk would make each input cost milliseconds); removed at exit.
const std::filesystem::path& scratch_dir(const char* name);

/// The bytes of one input as text.
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
