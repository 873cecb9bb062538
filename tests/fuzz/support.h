#pragma once

// What every fuzz target shares: a quiet log, the assets folder of this checkout, and a
// component type with one field of each kind a file can set, so the field readers and
// reference checks see fuzzed values.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Mutes standard error (a fuzzer runs millions of inputs) and keeps the log capture
/// from growing without bound. Call at the start of every input.
void quiet_log();

/// The bytes of one input as text.
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
