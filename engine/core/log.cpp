#include "engine/core/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr std::uintmax_t k_default_cap = 1u << 20;

struct LogState {
    std::mutex mutex;
    bool to_stderr = true;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::uintmax_t file_bytes = 0;
    std::uintmax_t cap = k_default_cap;
    // The last line written to the file and how many times it came again since.
    LogLevel last_level = LogLevel::Info;
    std::string last_text;
    long repeats = 0;
    std::vector<LogLine> capture;
};

// Never destroyed: components and static initialisers may log while the program is
// starting up or shutting down, before or after any ordinary static would exist.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

// ISO-8601 local time with milliseconds and the offset from UTC,
// e.g. 2024-05-01T14:03:27.512+02:00.
std::string local_time_stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;

    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);

    const long offset_minutes = local.tm_gmtoff / 60;
    const char sign = offset_minutes < 0 ? '-' : '+';
    const long abs_minutes = offset_minutes < 0 ? -offset_minutes : offset_minutes;

    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(millis), sign,
                  abs_minutes / 60, abs_minutes % 60);
    return stamp;
}

std::FILE* open_for_append(const std::filesystem::path& path) {
    // "e": the descriptor is not inherited by processes the game starts (the URL opener).
    return std::fopen(path.c_str(), "ae");
}

// Moves a full file to <name>.1 and starts a new one. Should that fail (a full disk), the
// file is emptied instead, so it still never grows past the cap.
void rotate_locked(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    std::filesystem::path previous = s.path;
    previous += ".1";
    std::error_code ec;
    std::filesystem::rename(s.path, previous, ec);
    s.file = ec ? std::fopen(s.path.c_str(), "we") : open_for_append(s.path);
    s.file_bytes = 0;
}

void file_line_locked(LogState& s, LogLevel level, std::string_view text) {
    if (s.file_bytes >= s.cap) rotate_locked(s);
    if (!s.file) return;
    // Flushed at once so the last lines before a crash are on disk.
    const int n = std::fprintf(s.file, "%s [%s] %.*s\n", local_time_stamp().c_str(), to_string(level),
                               static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
    if (n > 0) s.file_bytes += static_cast<std::uintmax_t>(n);
}

// Writes how often the last line came again, if it did.
void end_repeats_locked(LogState& s) {
    if (s.repeats == 0) return;
    // One repeat is written as it came: the count would take more room than the line.
    const std::string folded = s.repeats == 1 ? s.last_text
                                              : "\"" + s.last_text + "\" \u00d7" + std::to_string(s.repeats) + " more";
    s.repeats = 0;
    file_line_locked(s, s.last_level, folded);
}

// Caller holds the mutex.
void write_locked(LogState& s, LogLevel level, std::string_view text) {
    const int length = static_cast<int>(text.size());
    if (s.to_stderr) {
        std::fprintf(stderr, "[%s] %.*s\n", to_string(level), length, text.data());
    }
    if (s.file) {
        if (level == s.last_level && text == s.last_text) {
            ++s.repeats;
        } else {
            end_repeats_locked(s);
            file_line_locked(s, level, text);
            s.last_level = level;
            s.last_text.assign(text);
        }
    }
    s.capture.push_back(LogLine{level, std::string(text)});
}

void close_locked(LogState& s) {
    if (!s.file) return;
    end_repeats_locked(s);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.last_text.clear();
}

} // namespace

const char* to_string(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warn:
        return "warn";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warn(std::string_view text) {
    write(LogLevel::Warn, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    write_locked(s, level, text);
}

bool Log::open_file(const std::filesystem::path& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::FILE* file = open_for_append(path);
    if (!file) {
        const int err = errno;
        // The previous file, if any, stays open and records this failure too.
        write_locked(s, LogLevel::Error,
                     "log: cannot open log file '" + path.string() + "': " + std::strerror(err));
        return false;
    }
    close_locked(s);
    s.file = file;
    s.path = path;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    s.file_bytes = ec ? 0 : size;
    return true;
}

void Log::close_file() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    close_locked(s);
}

void Log::set_file_cap(std::uintmax_t bytes) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.cap = bytes;
}

std::uintmax_t Log::file_cap() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.cap;
}

void Log::set_stderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.to_stderr = on;
}

const std::vector<LogLine>& Log::captured() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.capture;
}

void Log::clear_capture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.capture.clear();
}

int Log::count(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int n = 0;
    for (const LogLine& line : s.capture) {
        if (line.text == text) ++n;
    }
    return n;
}

} // namespace engine
