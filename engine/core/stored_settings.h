#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The game's persistent key-value store of integers and floats, on SQLite in WAL mode.
///
/// Every value is read into memory when the store opens and reads never touch the file.
/// A write changes the value in memory and is committed to the file before it returns,
/// so a crash right after a write keeps it. When the file cannot take the write (a full
/// disk, an I/O error, a read-only file, another process holding it) the value stays in
/// memory, one line in the log says progress cannot be saved, and `update()` tries again
/// every few seconds; `flush()` (going to the background, quitting) tries once more.
/// Nothing here waits on another thread, so the same code runs where there are none.
/// One store is open per process; the static calls go to it.
class StoredSettings {
public:
    /// Opens (or creates) the store in `data_dir` ("settings.db"). Only a file SQLite
    /// calls damaged (not a database, corrupt, or not our layout) is moved aside next to
    /// itself with a time stamp, with one error line, and a fresh store is used. When the
    /// file cannot be read for any other reason it is left alone, the session runs from
    /// memory and false is returned (with an error line); writes then never reach that file,
    /// since they would be made over values the game never saw.
    static bool open(const std::filesystem::path& data_dir);
    /// Saves what is pending (waiting a little for a busy store), then closes; later reads
    /// give the fallbacks and writes are dropped with a warning.
    static void close();
    /// True while a store file is open (even when its last save failed).
    static bool is_open();
    /// Saves what is pending, then folds the write-ahead log into the store's file (the app
    /// is going to the background, where the system may end it unasked): after this the file
    /// alone holds every value. False, with an error line, when it could not; the values stay
    /// in memory either way.
    static bool flush();
    /// Called once a frame: retries pending saves when one is due (every few seconds). Cheap
    /// when nothing is pending.
    static void update();
    /// True while some value of this session is not in the file yet.
    static bool has_unsaved();
    /// How many times saving has started to fail in this session; the screen says so once
    /// each time this grows.
    static int save_failures();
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
