#pragma once

#include <charconv>
#include <string>

namespace game {

/// `value` in its shortest decimal form, as the HUD and the debug lines show numbers:
/// 299 as "299", 12.5 as "12.5", 0 as "0".
inline std::string decimal_text(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace game
