#pragma once

#include <filesystem>
#include <optional>

namespace engine {

/// The folder that holds the player's saves and the log: `explicit_dir` when given,
/// else $BUSWAY_DATA_DIR, else the platform's folder for the app from SDL_GetPrefPath
/// (a phone's internal storage; $XDG_DATA_HOME/busway or ~/.local/share/busway on Linux).
/// The folder is created.
/// Returns nothing, with an error line, when no such folder can be made.
std::optional<std::filesystem::path> resolve_data_dir(const std::optional<std::filesystem::path>& explicit_dir);

} // namespace engine
