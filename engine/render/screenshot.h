#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Where a screenshot a script asks for goes: `name` is a relative path inside the data
/// folder ending in ".png" ("shots/menu.png"). Scripts come from outside the game, so a
/// name that is absolute or climbs out with ".." is refused with `error` set.
std::optional<std::filesystem::path> screenshot_path(const std::filesystem::path& data_dir, std::string_view name,
                                                     std::string& error);

/// The file F12 writes: screenshots/busway-YYYYMMDD-HHMMSS-<frame>.png in the data folder.
std::filesystem::path key_screenshot_path(const std::filesystem::path& data_dir);

} // namespace engine
