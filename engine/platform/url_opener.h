#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Opens web addresses for the player (store pages, the privacy policy).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands `url` to the system; false when it was refused or could not be started.
    virtual bool open(const std::string& url) = 0;

    /// The opener the game uses (the system opener unless a test put another in).
    static UrlOpener& current();
    /// Replaces the opener; nullptr puts the system opener back.
    static void set_current(std::unique_ptr<UrlOpener> opener);
};

/// Why an address is not one the game hands to the system.
enum class UrlProblem { None, NotWeb, NoHost, BadCharacter, TooLong };

/// The longest address the game opens; store and policy links are far shorter.
inline constexpr std::size_t k_max_url_length = 2048;

/// Checks an address: http or https, a host, at most k_max_url_length characters, plain
/// printable ASCII, and none of the characters that a shell reads as quoting, command
/// substitution or a command separator (` $ ; ( ) ' " \ < > | { } ^). The opener is
/// started without a shell, but the desktop's opener is itself a shell script that hands
/// the address on, so such characters never leave the game.
UrlProblem check_web_address(std::string_view url);
/// True when check_web_address finds nothing wrong.
inline bool is_web_address(std::string_view url) { return check_web_address(url) == UrlProblem::None; }

/// Starts a program from an argument list, without a shell; false when it could not start.
using ProcessSpawner = std::function<bool(const std::vector<std::string>& argv)>;

/// The desktop's own opener, `xdg-open <url>`, started directly (no shell ever sees the
/// address). Anything that is not a web address is refused with a log line.
class SystemUrlOpener : public UrlOpener {
public:
    /// `spawner` starts the process; by default posix_spawnp with the inherited environment.
    explicit SystemUrlOpener(ProcessSpawner spawner = {});
    bool open(const std::string& url) override;

    /// The default spawner: posix_spawnp, not waited for (the child is reaped in the background).
    static bool spawn_detached(const std::vector<std::string>& argv);

private:
    ProcessSpawner m_spawner;
};

} // namespace engine
