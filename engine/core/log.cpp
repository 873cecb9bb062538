#include "engine/core/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    bool to_stderr = true;
    std::FILE* file = nullptr;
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

// Caller holds the mutex.
void write_locked(LogState& s, LogLevel level, std::string_view text) {
    const int length = static_cast<int>(text.size());
    if (s.to_stderr) {
        std::fprintf(stderr, "[%s] %.*s\n", to_string(level), length, text.data());
    }
    if (s.file) {
        // Flushed at once so the last lines before a crash are on disk.
        std::fprintf(s.file, "%s [%s] %.*s\n", local_time_stamp().c_str(), to_string(level), length,
                     text.data());
        std::fflush(s.file);
    }
    s.capture.push_back(LogLine{level, std::string(text)});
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
    // "e": the descriptor is not inherited by processes the game starts (the URL opener).
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file) {
        const int err = errno;
        // The previous file, if any, stays open and records this failure too.
        write_locked(s, LogLevel::Error,
                     "log: cannot open log file '" + path.string() + "': " + std::strerror(err));
        return false;
    }
    if (s.file) std::fclose(s.file);
    s.file = file;
    return true;
}

void Log::close_file() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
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
