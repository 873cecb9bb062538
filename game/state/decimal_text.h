#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game {

/// `value` in its shortest decimal form, as the HUD and the debug lines show numbers:
/// 299 as "299", 12.5 as "12.5", 0 as "0".
inline std::string decimal_text(float value) {
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    // libc++ before 14 (the web build's) has no to_chars for floats: the fewest digits that
    // read back as the same float, written fixed or with an exponent, whichever is shorter.
    char sci[32];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(sci, nullptr) == value) break;
    }
    if (digits == 9) std::snprintf(sci, sizeof sci, "%.8e", static_cast<double>(value));
    const char* e = std::strchr(sci, 'e');
    const int exponent = std::atoi(e + 1);
    char fixed[64], scientific[40];
    std::snprintf(fixed, sizeof fixed, "%.*f", digits - 1 - exponent > 0 ? digits - 1 - exponent : 0,
                  static_cast<double>(value));
    std::snprintf(scientific, sizeof scientific, "%.*se%c%02d", static_cast<int>(e - sci), sci,
                  exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
#endif
}

} // namespace game
