/*
 * Checks a web address and starts the desktop's opener on it as a separate process.
 * SystemUrlOpener::open runs check_web_address first and calls the spawner only when no problem is
 * found; a refusal is logged through printable and reason. The opener in use sits in one
 * process-wide slot, which current() fills on demand.
 */
#include "engine/platform/url_opener.h"

#include <cctype>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

std::unique_ptr<UrlOpener>& slot() {
    static std::unique_ptr<UrlOpener> s;
    return s;
}

// `prefix` must be lower case, since only `text` is lowered. The cast matters: std::tolower is
// undefined for negative char values.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

const char* reason(UrlProblem problem) {
    switch (problem) {
    case UrlProblem::None: return "";
    case UrlProblem::NotWeb: return "only http and https addresses are opened";
    case UrlProblem::NoHost: return "the address names no host";
    case UrlProblem::BadCharacter: return "the address holds a blank, control, non-ASCII or shell character";
    // The number is written out here, so it has to change together with k_max_url_length.
    case UrlProblem::TooLong: return "the address is longer than 2048 characters";
    }
    return "";
}

// A refused address as the log may show it: one line, control characters as '?', cut
// short, so an address cannot forge or flood log lines.
std::string printable(std::string_view url) {
    constexpr std::size_t k_shown = 120;
    std::string out;
    for (char c : url.substr(0, k_shown)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u >= 0x7f ? '?' : c);
    }
    if (url.size() > k_shown) out += "...";
    return out;
}

} // namespace

UrlOpener& UrlOpener::current() {
    if (!slot()) slot() = std::make_unique<SystemUrlOpener>();
    return *slot();
}

// Destroys the opener held before, so a reference from an earlier current() must not be used
// afterwards. After nullptr the slot is empty and the next current() builds a system opener.
void UrlOpener::set_current(std::unique_ptr<UrlOpener> opener) { slot() = std::move(opener); }

UrlProblem check_web_address(std::string_view url) {
    std::size_t rest = 0;
    // `rest` is the index just past the scheme, where the host check below looks.
    if (starts_with_nocase(url, "https://")) rest = 8;
    else if (starts_with_nocase(url, "http://")) rest = 7;
    else return UrlProblem::NotWeb;
    if (url.size() > k_max_url_length) return UrlProblem::TooLong;
    constexpr std::string_view k_shell = "`$;()'\"\\<>|{}^";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || k_shell.find(c) != std::string_view::npos) return UrlProblem::BadCharacter;
    }
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return UrlProblem::NoHost;
    return UrlProblem::None;
}

SystemUrlOpener::SystemUrlOpener(ProcessSpawner spawner)
    : m_spawner(spawner ? std::move(spawner) : ProcessSpawner(&SystemUrlOpener::spawn_detached)) {}

bool SystemUrlOpener::open(const std::string& url) {
    const UrlProblem problem = check_web_address(url);
    if (problem != UrlProblem::None) {
        Log::warn("refused to open \"" + printable(url) + "\": " + reason(problem));
        return false;
    }
    if (!m_spawner({"xdg-open", url})) {
        Log::warn("could not start the system opener for \"" + url + "\"");
        return false;
    }
    return true;
}

bool SystemUrlOpener::spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from `argv`, which outlives the spawn call. The null entry after them
    // marks the end of the list for posix_spawnp.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The opener hands the address to a browser and exits; reap it without holding up the game.
    std::thread([pid] {
        // Waits for this one child only; without the wait it would stay a zombie until the game
        // exits. Its exit status is not used.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace engine
