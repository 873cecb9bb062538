#include "engine/core/stored_settings.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* k_file_name = "settings.db";
// Stored in PRAGMA user_version; a file with any other version is not one we can read.
constexpr int k_schema_version = 1;

// A key holds one kind of value; the CHECK keeps the stored type in step with the kind,
// so a row can always be read back the way it was written.
constexpr const char* k_create_table = "CREATE TABLE settings ("
                                       " key TEXT PRIMARY KEY NOT NULL,"
                                       " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
                                       " value NOT NULL CHECK ((kind = 'int' AND typeof(value) = 'integer')"
                                       "  OR (kind = 'float' AND typeof(value) = 'real'))"
                                       ") WITHOUT ROWID";

constexpr const char* k_select = "SELECT kind, value FROM settings WHERE key = ?1";
constexpr const char* k_upsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* k_exists = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* k_delete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* k_delete_all = "DELETE FROM settings";

struct Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* remove_all = nullptr;
};

struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    Statements statements;
    std::filesystem::path path;
};

// Never destroyed, like the log: a late static destructor may still ask for a setting.
Store& store() {
    static Store* s = new Store;
    return *s;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + text in optimised builds.
std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out.append(text).push_back('\'');
    return out;
}
std::string quoted(const std::filesystem::path& path) { return quoted(std::string_view(path.string())); }

void finalize_all(Statements& st) {
    for (sqlite3_stmt* stmt : {st.select, st.upsert, st.exists, st.remove, st.remove_all}) {
        sqlite3_finalize(stmt);
    }
    st = Statements{};
}

void close_locked(Store& s) {
    finalize_all(s.statements);
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.path.clear();
}

// Why an attempt to open the file failed, and whether the file itself is to blame.
struct OpenFailure {
    std::string reason;
    // True when the file is not a sound store; false when the failure says nothing
    // about the file (another process holds a lock, the folder cannot be written).
    bool damaged;
};

bool is_damage(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
        return false;
    default:
        return true;
    }
}

OpenFailure sqlite_failure(sqlite3* db, const char* what) {
    const int code = sqlite3_extended_errcode(db);
    return OpenFailure{std::string(what) + ": " + sqlite3_errmsg(db), is_damage(code)};
}

// SQLite's integrity report spans several lines; the log wants one short line.
std::string one_line(std::string text) {
    constexpr size_t k_max = 160;
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (text.size() > k_max) text = text.substr(0, k_max) + "...";
    return text;
}

// Runs `sql`, which returns at most one text row, and gives that text ("" for no row).
std::optional<std::string> query_text(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "";
    } else if (rc == SQLITE_DONE) {
        result = "";
    }
    sqlite3_finalize(stmt);
    return result;
}

std::optional<OpenFailure> exec(sqlite3* db, const char* sql, const char* what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite_failure(db, what);
    return std::nullopt;
}

// The table must have exactly our three columns with the key as its primary key.
bool table_matches(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        return false;
    }
    const char* expected[] = {"key", "kind", "value"};
    int columns = 0;
    bool ok = true;
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int pk = sqlite3_column_int(stmt, 1);
        ok =
            columns < 3 && name && std::string_view(name) == expected[columns] && (pk == 1) == (columns == 0);
        ++columns;
    }
    sqlite3_finalize(stmt);
    return ok && columns == 3;
}

// Checks the file's integrity and layout, making the table in a new, empty file.
std::optional<OpenFailure> check_schema(sqlite3* db) {
    // The full check: the quick one skips key order, and a store whose rows are out of
    // order loses writes while every page still reads.
    const std::optional<std::string> check = query_text(db, "PRAGMA integrity_check");
    if (!check) return sqlite_failure(db, "integrity check failed");
    if (*check != "ok") return OpenFailure{"integrity check: " + one_line(*check), true};

    const std::optional<std::string> version = query_text(db, "PRAGMA user_version");
    const std::optional<std::string> objects = query_text(db, "SELECT count(*) FROM sqlite_schema");
    if (!version || !objects) return sqlite_failure(db, "cannot read the schema");

    if (*version == "0" && *objects == "0") {
        // A new file: make the table and stamp the version in one transaction, so a
        // crash here leaves either an empty file or a complete store.
        const std::string create = std::string("BEGIN IMMEDIATE; ") + k_create_table +
                                   "; PRAGMA user_version = " + std::to_string(k_schema_version) + "; COMMIT";
        if (auto failure = exec(db, create.c_str(), "cannot create the table")) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
        return std::nullopt;
    }
    if (*version != std::to_string(k_schema_version)) {
        return OpenFailure{"not a settings store of this game (schema version " + *version + ")", true};
    }
    if (!table_matches(db)) return OpenFailure{"the settings table has the wrong layout", true};
    return std::nullopt;
}

std::optional<OpenFailure> prepare_all(sqlite3* db, Statements& st) {
    const std::pair<const char*, sqlite3_stmt**> all[] = {{k_select, &st.select},
                                                          {k_upsert, &st.upsert},
                                                          {k_exists, &st.exists},
                                                          {k_delete, &st.remove},
                                                          {k_delete_all, &st.remove_all}};
    for (const auto& [sql, stmt] : all) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            return sqlite_failure(db, "cannot prepare statements");
        }
    }
    return std::nullopt;
}

void set_keep_wal(sqlite3* db, bool keep) {
    int on = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

// One attempt to open `path` as a store. On failure nothing is left open.
std::optional<OpenFailure> try_open(Store& s, const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        OpenFailure failure =
            db ? sqlite_failure(db, "cannot open") : OpenFailure{"cannot open: out of memory", false};
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    // A second copy of the game may be writing; wait for it rather than call the file damaged.
    sqlite3_busy_timeout(db, 2000);
    // SQLite deletes the -wal and -shm files when its last connection closes. Until the
    // file is known to be sound they may belong to a damaged store, and must be kept.
    set_keep_wal(db, true);

    std::optional<OpenFailure> failure = check_schema(db);
    if (!failure) {
        const std::optional<std::string> mode = query_text(db, "PRAGMA journal_mode = WAL");
        if (!mode) {
            failure = sqlite_failure(db, "cannot switch to WAL");
        } else if (*mode != "wal") {
            Log::warn("settings: " + quoted(path) + " cannot use WAL (journal mode is " + *mode + ")");
        }
    }
    if (!failure) failure = exec(db, "PRAGMA synchronous = FULL", "cannot set synchronous mode");
    if (!failure) failure = prepare_all(db, s.statements);
    if (failure) {
        finalize_all(s.statements);
        sqlite3_close_v2(db);
        return failure;
    }
    set_keep_wal(db, false);
    s.db = db;
    s.path = path;
    return std::nullopt;
}

bool path_taken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// settings.db.damaged-YYYYMMDD-HHMMSS, with -2, -3... when that name (or its -wal or
// -shm companion) is taken already.
std::filesystem::path aside_name(const std::filesystem::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".damaged-" + stamp;
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!path_taken(name) && !path_taken(name + "-wal") && !path_taken(name + "-shm")) return name;
    }
}

// Moves the store and its WAL companions aside under one new name, so they can still
// be opened together. Returns the new name of the store, or nothing with `error` set.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path, std::string& error) {
    const std::filesystem::path target = aside_name(path);
    std::error_code ec;
    if (path_taken(path)) {
        std::filesystem::rename(path, target, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path.string() + suffix;
        if (!path_taken(companion)) continue;
        std::filesystem::rename(companion, target.string() + suffix, ec);
        if (ec) {
            error = ec.message() + " (moving " + companion + ")";
            return std::nullopt;
        }
    }
    return target;
}

void reset(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void bind_key(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs a statement that changes the store; autocommit makes it durable before this returns.
void run_write(Store& s, sqlite3_stmt* stmt, std::string_view what) {
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        Log::error("settings: cannot " + std::string(what) + " in " + quoted(s.path) + ": " +
                   sqlite3_errmsg(s.db));
    }
    reset(stmt);
}

bool write_allowed(const Store& s, std::string_view key) {
    if (s.db) return true;
    Log::warn("settings: the store is closed; " + quoted(key) + " was not saved");
    return false;
}

enum class Kind { Int, Float };

// The stored value of `key` when it holds `kind`; false when absent or of the other kind.
bool read(Store& s, std::string_view key, Kind kind, sqlite3_int64& as_int, double& as_float) {
    if (!s.db) return false;
    sqlite3_stmt* stmt = s.statements.select;
    bind_key(stmt, key);
    bool found = false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int type = sqlite3_column_type(stmt, 1);
        if (kind == Kind::Int && stored && std::string_view(stored) == "int" && type == SQLITE_INTEGER) {
            as_int = sqlite3_column_int64(stmt, 1);
            found = true;
        } else if (kind == Kind::Float && stored && std::string_view(stored) == "float" &&
                   type == SQLITE_FLOAT) {
            as_float = sqlite3_column_double(stmt, 1);
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        Log::error("settings: cannot read " + quoted(key) + " from " + quoted(s.path) + ": " +
                   sqlite3_errmsg(s.db));
    }
    reset(stmt);
    return found;
}

} // namespace

bool StoredSettings::open(const std::filesystem::path& data_dir) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    close_locked(s);

    const std::filesystem::path path = data_dir / k_file_name;
    std::optional<OpenFailure> failure = try_open(s, path);
    if (!failure) return true;

    const bool on_disk = path_taken(path) || path_taken(path.string() + "-wal");
    if (!failure->damaged || !on_disk) {
        Log::error("settings: cannot open " + quoted(path) + " (" + failure->reason +
                   "); progress will not be saved");
        return false;
    }

    // Keep the damaged file for whoever wants to look at it, and start from defaults.
    std::string move_error;
    const std::optional<std::filesystem::path> moved = move_aside(path, move_error);
    if (!moved) {
        Log::error("settings: " + quoted(path) + " is damaged (" + failure->reason +
                   ") and could not be moved aside (" + move_error + "); progress will not be saved");
        return false;
    }
    Log::error("settings: " + quoted(path) + " is damaged (" + failure->reason + "); moved it to " +
               quoted(*moved) + " and started from defaults");

    failure = try_open(s, path);
    if (failure) {
        Log::error("settings: cannot make a new store at " + quoted(path) + " (" + failure->reason +
                   "); progress will not be saved");
        return false;
    }
    return true;
}

void StoredSettings::close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    close_locked(s);
}

bool StoredSettings::flush() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.db) return false;
    if (sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        Log::error("settings: cannot write the log of " + quoted(s.path) + " into the store: " + sqlite3_errmsg(s.db));
        return false;
    }
    return true;
}

bool StoredSettings::is_open() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

std::filesystem::path StoredSettings::path() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.path;
}

int StoredSettings::get_int(std::string_view key, int fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3_int64 value = 0;
    double unused = 0.0;
    if (!read(s, key, Kind::Int, value, unused)) return fallback;
    // Only set_int writes ints, so a value outside int came from somewhere else.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
}

void StoredSettings::set_int(std::string_view key, int value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!write_allowed(s, key)) return;
    sqlite3_stmt* stmt = s.statements.upsert;
    bind_key(stmt, key);
    sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, value);
    run_write(s, stmt, "save " + quoted(key));
}

float StoredSettings::get_float(std::string_view key, float fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3_int64 unused = 0;
    double value = 0.0;
    if (!read(s, key, Kind::Float, unused, value)) return fallback;
    return static_cast<float>(value);
}

void StoredSettings::set_float(std::string_view key, float value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!write_allowed(s, key)) return;
    // SQLite turns NaN into NULL, which the table refuses; say so plainly instead.
    if (std::isnan(value)) {
        Log::warn("settings: " + quoted(key) + " is not a number and was not saved");
        return;
    }
    sqlite3_stmt* stmt = s.statements.upsert;
    bind_key(stmt, key);
    sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
    sqlite3_bind_double(stmt, 3, static_cast<double>(value));
    run_write(s, stmt, "save " + quoted(key));
}

bool StoredSettings::has_key(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.db) return false;
    sqlite3_stmt* stmt = s.statements.exists;
    bind_key(stmt, key);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::error("settings: cannot read " + quoted(key) + " from " + quoted(s.path) + ": " +
                   sqlite3_errmsg(s.db));
    }
    reset(stmt);
    return rc == SQLITE_ROW;
}

void StoredSettings::delete_key(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!write_allowed(s, key)) return;
    sqlite3_stmt* stmt = s.statements.remove;
    bind_key(stmt, key);
    run_write(s, stmt, "delete " + quoted(key));
}

void StoredSettings::delete_all() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.db) {
        Log::warn("settings: the store is closed; nothing was deleted");
        return;
    }
    run_write(s, s.statements.remove_all, "delete all settings");
}

} // namespace engine
