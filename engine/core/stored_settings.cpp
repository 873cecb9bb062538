#include "engine/core/stored_settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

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

constexpr const char* k_select_all = "SELECT key, value FROM settings";
constexpr const char* k_upsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* k_delete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* k_delete_all = "DELETE FROM settings";

// How long a write waits for another process that holds the store: short, since a frame
// waits with it; the save is retried later. Opening and the last save before quitting
// may wait longer.
constexpr int k_frame_busy_ms = 5;
constexpr int k_patient_busy_ms = 1000;
constexpr auto k_retry_every = std::chrono::seconds(2);

struct Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* remove_all = nullptr;
};

enum class Kind { Int, Float };

struct Value {
    Kind kind = Kind::Int;
    sqlite3_int64 as_int = 0;
    double as_float = 0.0;
};

using Values = std::map<std::string, Value, std::less<>>;

enum class State {
    Closed, // nothing open: reads give fallbacks, writes are dropped
    Memory, // the file could not be read: values live in memory for this session only
    File,   // the file is open; values not yet in it wait in `pending`
};

struct Store {
    std::mutex mutex;
    State state = State::Closed;
    sqlite3* db = nullptr;
    Statements statements;
    std::filesystem::path path;
    Values values;
    // Writes the file has not taken yet, by key; nothing means "delete". `clear_first`
    // stands for a delete_all before them.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool clear_first = false;
    bool failing = false; // the last save failed; said once until a save succeeds
    int failures = 0;
    std::chrono::steady_clock::time_point next_retry{};
    std::set<std::string, std::less<>> warned; // keys whose odd stored value was reported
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
    for (sqlite3_stmt* stmt : {st.upsert, st.remove, st.remove_all}) {
        sqlite3_finalize(stmt);
    }
    st = Statements{};
}

void close_file(Store& s) {
    finalize_all(s.statements);
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Why an attempt to open the file failed, and whether the file itself is to blame.
struct OpenFailure {
    std::string reason;
    // True when the file is not a sound store; false when the failure says nothing
    // about the file (another process holds a lock, the folder cannot be written).
    bool damaged;
};

// Only what SQLite itself calls damage: a full disk, an I/O error, a read-only file or a
// lock say nothing about the file, which may well hold every value.
bool is_damage(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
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

// What PRAGMA integrity_check finds wrong with the file. A row whose value breaks the
// table's CHECK (a float under an int key, a number stored as text) is not damage: the
// reads make sense of it and the next write of that key stores it properly.
std::optional<std::vector<std::string>> integrity_problems(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    std::vector<std::string> problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string_view line = text ? text : "";
        if (line == "ok" || line.starts_with("CHECK constraint failed in settings")) continue;
        problems.emplace_back(line);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return std::nullopt;
    return problems;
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
    const std::optional<std::vector<std::string>> problems = integrity_problems(db);
    if (!problems) return sqlite_failure(db, "integrity check failed");
    if (!problems->empty()) return OpenFailure{"integrity check: " + one_line(problems->front()), true};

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
    const std::pair<const char*, sqlite3_stmt**> all[] = {
        {k_upsert, &st.upsert}, {k_delete, &st.remove}, {k_delete_all, &st.remove_all}};
    for (const auto& [sql, stmt] : all) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            return sqlite_failure(db, "cannot prepare statements");
        }
    }
    return std::nullopt;
}

// A stored value as found, whatever its declared kind: the reads decide what it means.
// Text that reads as a number is taken as that number (a store edited by hand).
std::optional<Value> column_value(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Value{Kind::Int, sqlite3_column_int64(stmt, column), 0.0};
    case SQLITE_FLOAT:
        return Value{Kind::Float, 0, sqlite3_column_double(stmt, column)};
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        char* end = nullptr;
        errno = 0;
        const long long whole = std::strtoll(text, &end, 10);
        if (*text && !*end && errno == 0) return Value{Kind::Int, whole, 0.0};
        const double number = std::strtod(text, &end);
        if (*text && !*end) return Value{Kind::Float, 0, number};
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<OpenFailure> load_values(sqlite3* db, const std::filesystem::path& path, Values& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, k_select_all, -1, &stmt, nullptr) != SQLITE_OK) {
        return sqlite_failure(db, "cannot read the settings");
    }
    Values values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::optional<Value> value = column_value(stmt, 1);
        if (!key) continue;
        if (!value) {
            Log::warn("settings: " + quoted(std::string_view(key)) + " in " + quoted(path) +
                      " holds no number; it reads as absent");
            continue;
        }
        values[key] = *value;
    }
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_DONE) failure = sqlite_failure(db, "cannot read the settings");
    sqlite3_finalize(stmt);
    if (!failure) out = std::move(values);
    return failure;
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
    sqlite3_busy_timeout(db, k_patient_busy_ms);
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
    Values values;
    if (!failure) failure = load_values(db, path, values);
    if (failure) {
        finalize_all(s.statements);
        sqlite3_close_v2(db);
        return failure;
    }
    set_keep_wal(db, false);
    sqlite3_busy_timeout(db, k_frame_busy_ms);
    s.db = db;
    s.path = path;
    s.values = std::move(values);
    return std::nullopt;
}

// A file name as a SQLite URI ("file:...") with the characters a URI gives meaning escaped.
std::string file_uri(const std::filesystem::path& path) {
    std::string out = "file:";
    for (char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool path_taken(const std::filesystem::path& path);

// The values of a store that cannot be opened for writing, read without changing the file.
// A store in WAL mode needs its shared-memory file, which a read-only folder cannot make;
// with no write-ahead log left beside it (the last session closed cleanly) the file alone
// holds every value and is read as it stands.
std::optional<Values> read_only_values(const std::filesystem::path& path) {
    for (const bool as_it_stands : {false, true}) {
        if (as_it_stands && path_taken(path.string() + "-wal")) break;
        sqlite3* db = nullptr;
        const std::string name = as_it_stands ? file_uri(path) + "?immutable=1" : path.string();
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (as_it_stands ? SQLITE_OPEN_URI : 0);
        std::optional<Values> out;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, k_patient_busy_ms);
            const std::optional<std::string> version = query_text(db, "PRAGMA user_version");
            Values values;
            if (version && *version == std::to_string(k_schema_version) && table_matches(db) &&
                !load_values(db, path, values)) {
                out = std::move(values);
            }
        }
        sqlite3_close_v2(db);
        if (out) return out;
    }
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

bool step_done(sqlite3_stmt* stmt) {
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    reset(stmt);
    return ok;
}

bool write_one(Store& s, const std::string& key, const std::optional<Value>& value) {
    sqlite3_stmt* stmt = value ? s.statements.upsert : s.statements.remove;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value && value->kind == Kind::Int) {
        sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, value->as_int);
    } else if (value) {
        sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(stmt, 3, value->as_float);
    }
    return step_done(stmt);
}

// Errors after which the connection is still sound and simply tried again later.
bool keeps_connection(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

// The connection of a store whose last save failed may have been closed; opens it again
// without moving anything aside (damage found mid-session waits for the next start).
bool reconnect(Store& s) {
    if (s.db) return true;
    Values on_disk;
    std::swap(on_disk, s.values);
    const std::optional<OpenFailure> failure = try_open(s, s.path);
    // Memory holds the newer values; the file's are only a check that it still reads.
    s.values = std::move(on_disk);
    return !failure;
}

void note_failure(Store& s, const std::string& reason) {
    s.next_retry = std::chrono::steady_clock::now() + k_retry_every;
    if (s.failing) return;
    s.failing = true;
    ++s.failures;
    Log::error("settings: progress cannot be saved to " + quoted(s.path) + " (" + reason +
               "); it is kept for this session and saved as soon as the store takes it");
}

// Writes everything pending in one transaction. On failure all of it stays pending.
bool save_pending(Store& s) {
    if (s.state != State::File || (s.pending.empty() && !s.clear_first)) return true;
    if (!reconnect(s)) {
        note_failure(s, "cannot open it again");
        return false;
    }
    bool ok = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && s.clear_first) ok = step_done(s.statements.remove_all);
    for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) ok = write_one(s, it->first, it->second);
    if (ok) ok = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const int code = sqlite3_extended_errcode(s.db);
        const std::string reason = sqlite3_errmsg(s.db);
        if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!keeps_connection(code)) close_file(s);
        note_failure(s, reason);
        return false;
    }
    s.pending.clear();
    s.clear_first = false;
    if (s.failing) {
        s.failing = false;
        Log::info("settings: progress is saved again to " + quoted(s.path));
    }
    return true;
}

// Takes a write into memory and saves it at once, unless an earlier save is still waiting
// for its retry (the store is busy or full: trying at every write would only stall frames).
void write_value(Store& s, std::string_view key, std::optional<Value> value) {
    if (value) {
        s.values[std::string(key)] = *value;
    } else if (auto it = s.values.find(key); it != s.values.end()) {
        s.values.erase(it);
    }
    s.warned.erase(std::string(key));
    if (s.state != State::File) return;
    s.pending[std::string(key)] = value;
    if (!s.failing || std::chrono::steady_clock::now() >= s.next_retry) save_pending(s);
}

bool write_allowed(const Store& s, std::string_view key) {
    if (s.state != State::Closed) return true;
    Log::warn("settings: the store is closed; " + quoted(key) + " was not saved");
    return false;
}

// Says once per key (until it is written again) that a stored value was not what its
// reader expected and what was made of it.
void warn_once(Store& s, std::string_view key, const std::string& what) {
    if (!s.warned.insert(std::string(key)).second) return;
    Log::warn("settings: " + quoted(key) + " " + what);
}

std::string number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void finish_session(Store& s) {
    s.state = State::Closed;
    s.path.clear();
    s.values.clear();
    s.pending.clear();
    s.clear_first = false;
    s.failing = false;
    s.failures = 0;
    s.warned.clear();
}

} // namespace

bool StoredSettings::open(const std::filesystem::path& data_dir) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    close_file(s);
    finish_session(s);

    const std::filesystem::path path = data_dir / k_file_name;
    std::optional<OpenFailure> failure = try_open(s, path);
    if (!failure) {
        s.state = State::File;
        return true;
    }
    // Whatever happens next, the session keeps its values in memory.
    s.state = State::Memory;
    s.path = path;

    const bool on_disk = path_taken(path) || path_taken(path.string() + "-wal");
    if (!failure->damaged && on_disk) {
        // The file may be sound but not writable now (read-only, a full disk): when its
        // values can still be read, the session uses them and saves once it can.
        if (std::optional<Values> values = read_only_values(path)) {
            s.values = std::move(*values);
            s.state = State::File;
            note_failure(s, failure->reason);
            return true;
        }
    }
    if (!failure->damaged || !on_disk) {
        Log::error("settings: cannot open " + quoted(path) + " (" + failure->reason +
                   "); progress will not be saved in this session");
        ++s.failures;
        return false;
    }

    // Keep the damaged file for whoever wants to look at it, and start from defaults.
    std::string move_error;
    const std::optional<std::filesystem::path> moved = move_aside(path, move_error);
    if (!moved) {
        Log::error("settings: " + quoted(path) + " is damaged (" + failure->reason +
                   ") and could not be moved aside (" + move_error + "); progress will not be saved");
        ++s.failures;
        return false;
    }
    Log::error("settings: " + quoted(path) + " is damaged (" + failure->reason + "); moved it to " +
               quoted(*moved) + " and started from defaults");

    failure = try_open(s, path);
    if (failure) {
        Log::error("settings: cannot make a new store at " + quoted(path) + " (" + failure->reason +
                   "); progress will not be saved");
        ++s.failures;
        return false;
    }
    s.state = State::File;
    return true;
}

void StoredSettings::close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.db) sqlite3_busy_timeout(s.db, k_patient_busy_ms);
    save_pending(s);
    if (!s.pending.empty() || s.clear_first) {
        Log::error("settings: " + std::to_string(s.pending.size()) + " unsaved value(s) lost on closing " +
                   quoted(s.path));
    }
    close_file(s);
    finish_session(s);
}

bool StoredSettings::flush() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.state != State::File) return false;
    if (s.db) sqlite3_busy_timeout(s.db, k_patient_busy_ms);
    const bool saved = save_pending(s);
    if (!s.db) return false;
    bool folded = true;
    if (saved &&
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        Log::error("settings: cannot write the log of " + quoted(s.path) + " into the store: " + sqlite3_errmsg(s.db));
        folded = false;
    }
    sqlite3_busy_timeout(s.db, k_frame_busy_ms);
    return saved && folded;
}

void StoredSettings::update() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.pending.empty() && !s.clear_first) return;
    if (std::chrono::steady_clock::now() < s.next_retry) return;
    save_pending(s);
}

bool StoredSettings::has_unsaved() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.state == State::Memory || !s.pending.empty() || s.clear_first;
}

int StoredSettings::save_failures() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.failures;
}

bool StoredSettings::is_open() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.state == State::File;
}

std::filesystem::path StoredSettings::path() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.state == State::File ? s.path : std::filesystem::path();
}

int StoredSettings::get_int(std::string_view key, int fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    constexpr double k_min = std::numeric_limits<int>::min();
    constexpr double k_max = std::numeric_limits<int>::max();
    double value = static_cast<double>(it->second.as_int);
    if (it->second.kind == Kind::Float) {
        value = it->second.as_float;
        if (std::isnan(value)) {
            warn_once(s, key, "holds a float that is not a number; it reads as " + std::to_string(fallback));
            return fallback;
        }
        const double whole = std::clamp(std::round(value), k_min, k_max);
        warn_once(s, key, "holds the float " + number_text(value) + " where a whole number belongs; it reads as " +
                              number_text(whole));
        return static_cast<int>(whole);
    }
    // Only set_int writes ints here, so a value outside int came from elsewhere: take the nearest.
    if (it->second.as_int < std::numeric_limits<int>::min() || it->second.as_int > std::numeric_limits<int>::max()) {
        const double nearest = std::clamp(value, k_min, k_max);
        warn_once(s, key, "holds " + std::to_string(it->second.as_int) + ", out of range; it reads as " +
                              number_text(nearest));
        return static_cast<int>(nearest);
    }
    return static_cast<int>(it->second.as_int);
}

void StoredSettings::set_int(std::string_view key, int value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!write_allowed(s, key)) return;
    write_value(s, key, Value{Kind::Int, value, 0.0});
}

float StoredSettings::get_float(std::string_view key, float fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (it->second.kind == Kind::Int) {
        // A whole number where a float belongs means that number.
        warn_once(s, key, "holds the whole number " + std::to_string(it->second.as_int) + " where a float belongs");
        return static_cast<float>(it->second.as_int);
    }
    return static_cast<float>(it->second.as_float);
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
    write_value(s, key, Value{Kind::Float, 0, static_cast<double>(value)});
}

bool StoredSettings::has_key(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

void StoredSettings::delete_key(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!write_allowed(s, key)) return;
    write_value(s, key, std::nullopt);
}

void StoredSettings::delete_all() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.state == State::Closed) {
        Log::warn("settings: the store is closed; nothing was deleted");
        return;
    }
    s.values.clear();
    s.warned.clear();
    if (s.state != State::File) return;
    s.pending.clear();
    s.clear_first = true;
    if (!s.failing || std::chrono::steady_clock::now() >= s.next_retry) save_pending(s);
}

} // namespace engine
