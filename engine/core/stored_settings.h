#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The game's persistent key-value store of integers and floats, on SQLite in WAL mode.
/// Every write is committed before it returns, so a crash right after a write keeps it.
/// One store is open per process; the static calls go to it.
class StoredSettings {
public:
    /// Opens (or creates) the store in `data_dir` ("settings.db"). A file that is not a
    /// sound store is moved aside next to itself with a time stamp, one error line says
    /// so, and a fresh store is used. Returns false only when no store could be made.
    static bool open(const std::filesystem::path& data_dir);
    /// Closes the store; later reads give the fallbacks and writes are dropped with a warning.
    static void close();
    static bool is_open();
    /// Folds the write-ahead log into the store's file (the app is going to the background,
    /// where the system may end it unasked): after this the file alone holds every value.
    /// False, with an error line, when it could not; nothing is lost either way.
    static bool flush();
    static std::filesystem::path path();

    static int get_int(std::string_view key, int fallback = 0);
    static void set_int(std::string_view key, int value);
    static float get_float(std::string_view key, float fallback = 0.0f);
    static void set_float(std::string_view key, float value);
    static bool has_key(std::string_view key);
    static void delete_key(std::string_view key);
    static void delete_all();
};

} // namespace engine
