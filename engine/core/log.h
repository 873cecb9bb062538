#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warn, Error };

/// One line as the log received it.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log. Every line goes to standard error (unless muted), to the log file in
/// the data folder once one is opened, and to the capture that tests read.
///
/// The file is kept small enough for a phone: a line equal to the one before it is not
/// written again but counted, and one line says how many times it came once another line
/// arrives (or the file closes); and when the file grows past `file_cap` bytes it becomes
/// `<name>.1` (replacing the one before) and a new file is started.
class Log {
public:
    static void info(std::string_view text);
    static void warn(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    /// Appends every later line to `path` (created if missing). Returns false, with an
    /// error line, when the file cannot be opened.
    static bool open_file(const std::filesystem::path& path);
    static void close_file();
    /// Bytes the log file may hold before it is rotated (default 1 MiB; tests make it small).
    static void set_file_cap(std::uintmax_t bytes);
    static std::uintmax_t file_cap();

    /// Standard error is on by default; tests and benchmarks may turn it off.
    static void set_stderr(bool on);

    /// Every line since the last clear, in order. The capture is always on.
    static const std::vector<LogLine>& captured();
    static void clear_capture();
    /// How many captured lines equal `text` exactly.
    static int count(std::string_view text);
    static bool contains(std::string_view text) { return count(text) > 0; }
};

const char* to_string(LogLevel level);

} // namespace engine
