#include "engine/platform/data_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* k_folder_name = "busway";

// The value of an environment variable, or nothing when it is unset or empty.
std::optional<std::filesystem::path> env_path(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

// The platform's own folder for the app's files, as SDL knows it on each system: the
// app's internal storage on a phone, the user's data folder on a desktop
// ($XDG_DATA_HOME/busway or ~/.local/share/busway here). SDL creates it.
std::optional<std::filesystem::path> platform_folder() {
#if defined(__linux__) && !defined(__ANDROID__)
    // The XDG rules say a relative XDG_DATA_HOME is invalid and is to be ignored; SDL
    // would take it as it is.
    if (auto xdg = env_path("XDG_DATA_HOME"); xdg && !xdg->is_absolute()) {
        if (auto home = env_path("HOME")) return *home / ".local" / "share" / k_folder_name;
        return std::nullopt;
    }
#endif
    char* pref = SDL_GetPrefPath("", k_folder_name);
    if (!pref) return std::nullopt;
    std::filesystem::path dir(pref);
    SDL_free(pref);
    return dir.parent_path(); // SDL's path ends with a separator
}

// Where the folder should be, before any check that it can be made.
std::optional<std::filesystem::path> choose(const std::optional<std::filesystem::path>& explicit_dir) {
    if (explicit_dir && !explicit_dir->empty()) return explicit_dir;
    if (auto dir = env_path("BUSWAY_DATA_DIR")) return dir;
    return platform_folder();
}

} // namespace

std::optional<std::filesystem::path>
resolve_data_dir(const std::optional<std::filesystem::path>& explicit_dir) {
    const std::optional<std::filesystem::path> chosen = choose(explicit_dir);
    if (!chosen) {
        Log::error(std::string("data folder: BUSWAY_DATA_DIR is not set and the system names no folder for the "
                               "game's files (") +
                   SDL_GetError() + "), so there is nowhere to keep saves");
        return std::nullopt;
    }

    // Absolute, so a later change of the working folder does not move the saves.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(*chosen, ec);
    if (ec) dir = *chosen;

    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::error("data folder: cannot create '" + dir.string() + "': " + ec.message());
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::error("data folder: '" + dir.string() + "' exists but is not a folder");
        return std::nullopt;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        Log::error("data folder: '" + dir.string() + "' cannot be written");
        return std::nullopt;
    }
    return dir;
}

} // namespace engine
