// busway_killtest: proves that a crash never loses a saved setting.
//
// Each round forks a child that opens the store in a scratch data folder and writes
// settings as fast as it can, reporting each write on a pipe once the write has
// returned and reads back. The parent kills the child with SIGKILL after a random
// delay (sometimes while it is still opening or creating the store), then checks the
// file with PRAGMA integrity_check, reopens it the way the game does, and looks for
// every write the child reported. Values only grow within a round, so a key may hold a
// write newer than the last one reported (the child died before reporting it) but never
// an older one.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"

namespace {

using engine::StoredSettings;

constexpr int k_int_keys = 48;
constexpr int k_float_keys = 16;
// Int values are round * k_round_span + write index, so every round writes above the last.
constexpr int k_round_span = 100'000;
constexpr long k_max_rounds = 20'000;

std::string int_key(long i) { return "level" + std::to_string(i % k_int_keys); }
std::string float_key(long i) { return "volume" + std::to_string(i % k_float_keys); }

[[noreturn]] void child(const std::filesystem::path& dir, int report_fd, int round) {
    engine::Log::set_stderr(false);
    if (!StoredSettings::open(dir)) _exit(3);
    if (write(report_fd, "o\n", 2) != 2) _exit(5);
    char line[64];
    for (long i = 0;; ++i) {
        // Far more writes than a round's 40 ms allow; stop short of the next round's values.
        if (i >= k_round_span) pause();
        // Two int writes, then one float write, each read back before it is reported.
        const bool is_float = i % 3 == 2;
        int n = 0;
        if (is_float) {
            const std::string key = float_key(i);
            const float value = static_cast<float>(i) + 0.5f;
            StoredSettings::set_float(key, value);
            if (StoredSettings::get_float(key, -1.0f) != value) _exit(4);
            n = std::snprintf(line, sizeof line, "f %s %ld\n", key.c_str(), i);
        } else {
            const std::string key = int_key(i);
            const int value = round * k_round_span + static_cast<int>(i);
            StoredSettings::set_int(key, value);
            if (StoredSettings::get_int(key, -1) != value) _exit(4);
            n = std::snprintf(line, sizeof line, "i %s %d\n", key.c_str(), value);
        }
        if (write(report_fd, line, static_cast<std::size_t>(n)) != n) _exit(5);
    }
}

struct Reported {
    std::map<std::string, long long> ints;
    std::map<std::string, long long> floats; // the write index i; the value is i + 0.5
    long writes = 0;
    bool opened = false; // the child has the store open and starts writing
};

void take_lines(std::string& pending, Reported& out) {
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        char kind = 0;
        char key[32];
        long long value = 0;
        if (line == "o") {
            out.opened = true;
            continue;
        }
        if (std::sscanf(line.c_str(), "%c %31s %lld", &kind, key, &value) != 3) continue;
        (kind == 'f' ? out.floats : out.ints)[key] = value;
        ++out.writes;
    }
}

// The integrity report of the store file, before the game's own open touches it.
std::string integrity(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            result = text ? text : "";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return result;
}

bool moved_aside(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
    }
    return false;
}

struct Totals {
    long rounds = 0;
    long writes = 0;
    long losses = 0;
    long early_kills = 0; // killed before the store was open
};

// One round; false (with a message) when something was lost or the file is unsound.
bool round(const std::filesystem::path& dir, int number, std::mt19937& rng, Totals& totals) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        return false;
    }
    // A fifth of the kills land within 3 ms of the start, while the child opens (or
    // creates) the store; the rest within 40 ms of its first write.
    std::uniform_int_distribution<int> early(0, 3000), late(0, 40000), pick(0, 4);
    const bool during_open = pick(rng) == 0;
    const int delay_us = during_open ? early(rng) : late(rng);

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        child(dir, fds[1], number);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);

    Reported reported;
    std::string pending;
    char buffer[4096];
    auto drain = [&] {
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<std::size_t>(n));
        take_lines(pending, reported);
        return n == 0; // end of file: the child is gone
    };
    bool gone = false;
    if (!during_open) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!reported.opened && !gone && std::chrono::steady_clock::now() < give_up) {
            pollfd p{fds[0], POLLIN, 0};
            poll(&p, 1, 100);
            gone = drain();
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delay_us);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
        gone = drain();
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    drain();
    close(fds[0]);

    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        std::fprintf(stderr, "round %d: the writer stopped by itself (status %d) before it was killed\n", number,
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    ++totals.rounds;
    totals.writes += reported.writes;
    if (!reported.opened) ++totals.early_kills;

    const std::filesystem::path file = dir / "settings.db";
    if (std::filesystem::exists(file)) {
        const std::string check = integrity(file);
        if (check != "ok") {
            std::fprintf(stderr, "round %d: integrity check says \"%s\"\n", number, check.c_str());
            return false;
        }
    }
    engine::Log::set_stderr(false);
    const bool opened = StoredSettings::open(dir);
    engine::Log::set_stderr(true);
    if (!opened || moved_aside(dir)) {
        std::fprintf(stderr, "round %d: the store did not reopen cleanly (%s)\n", number,
                     opened ? "it was moved aside as damaged" : "it could not be opened");
        StoredSettings::close();
        return false;
    }
    long lost = 0;
    for (const auto& [key, value] : reported.ints) {
        const long long stored = StoredSettings::get_int(key, -1);
        if (stored < value) {
            if (lost++ < 5) std::fprintf(stderr, "round %d: %s holds %lld, the child saved %lld\n", number, key.c_str(), stored, value);
        }
    }
    for (const auto& [key, index] : reported.floats) {
        const float stored = StoredSettings::get_float(key, -1.0f);
        if (stored < static_cast<float>(index) + 0.5f) {
            if (lost++ < 5) std::fprintf(stderr, "round %d: %s holds %g, the child saved %lld.5\n", number, key.c_str(), stored, index);
        }
    }
    StoredSettings::close();
    totals.losses += lost;
    return lost == 0;
}

int usage(const char* why) {
    std::fprintf(stderr, "busway_killtest: %s\nusage: busway_killtest [--rounds N] [--seed S] [--dir DIR]\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long rounds = 100;
    unsigned seed = std::random_device{}();
    std::filesystem::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        char* end = nullptr;
        const char* value = argv[++i];
        if (arg == "--rounds") {
            rounds = std::strtol(value, &end, 10);
            if (*end || rounds < 1 || rounds > k_max_rounds) return usage("--rounds needs a whole number from 1 to 20000");
        } else if (arg == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(value, &end, 10));
            if (*end) return usage("--seed needs a whole number");
        } else if (arg == "--dir") {
            dir = value;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    const bool own_dir = dir.empty();
    if (own_dir) {
        char pattern[] = "/tmp/busway-killtest-XXXXXX";
        if (!mkdtemp(pattern)) return usage("cannot make a scratch folder in /tmp");
        dir = pattern;
    } else {
        std::filesystem::create_directories(dir);
    }

    std::printf("busway_killtest: %ld rounds in %s, seed %u\n", rounds, dir.c_str(), seed);
    std::mt19937 rng(seed);
    Totals totals;
    bool ok = true;
    for (int r = 1; r <= rounds && ok; ++r) ok = round(dir, r, rng, totals);

    std::printf("busway_killtest: %ld rounds, %ld writes confirmed, %ld lost, %ld kills while opening%s\n",
                totals.rounds, totals.writes, totals.losses, totals.early_kills, ok ? "" : " (FAILED)");
    if (own_dir && ok) std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
