// busway autopilot --mode M --level L [--window] [--bus N] [--keys]
//     The autopilot plays one level; the run ends with its result (exit 0 when won).
// busway verify-levels [--levels 1:1,2:3] [--bus N] [--rounds N] [--verbose] [--keys]
//     Plays every level (or those listed, mode:level) headless, each from a fresh load of
//     the gameplay scene at a fixed 1/60 s frame, prints a table and the timing, and exits
//     non-zero unless every level was won. With --keys the autopilot drives by pressing and
//     letting go of keys, as a person at a keyboard, 0.2 s after each decision.
// Both play in a temporary data folder, so a player's progress is never touched, unless
// --data-dir names one.

#include "app/autopilot_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/level_run.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "game/state/stored_keys.h"

namespace app {

namespace {

using game::autopilot::LevelRun;
using game::autopilot::mode_name;

/// A data folder that lives as long as the program.
struct TempDataDir {
    std::filesystem::path path;
    // Runs at program exit, after main has returned, so the folder outlives the run played in it.
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~TempDataDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    const std::string& make() {
        if (path.empty()) {
            // mkdtemp replaces the six X in place, hence the writable string, and creates the
            // folder. On failure it returns null, path stays empty and the caller gets empty text.
            std::string pattern = (std::filesystem::temp_directory_path() / "busway-autopilot-XXXXXX").string();
            if (char* made = mkdtemp(pattern.data())) path = made;
        }
        // Static because a reference to it is returned. A second call makes no new folder and
        // hands back the same text.
        static std::string text;
        text = path.string();
        return text;
    }
};

TempDataDir g_temp;

/// In a folder of our own nobody is there to answer the ad consent dialog, which would
/// cover the road: it is answered as declined (no personalised ads).
void decline_consent_in_own_folder() {
    // A non-empty g_temp.path is the sign that the folder is our own, since make() is not called
    // when --data-dir names one. The settings must already be open here, and an answer already
    // stored is kept.
    if (!g_temp.path.empty() && !engine::StoredSettings::has_key(game::keys::gdpr_policy))
        engine::StoredSettings::set_int(game::keys::gdpr_policy, 0);
}

// Options of the two sub-commands that have no place in Options. It is a global because the
// subsystem factory below is handed only the engine and the run mode, so the parsed values must
// reach it this way.
struct Choice {
    bool autopilot = false;
    bool window = false;
    int bus = 0;
    std::string levels;
    double max_game_seconds = 900;
    bool verbose = false;
    int rounds = 1;
    bool keys = false;
} g_choice;

/// Resident memory of this process, MB (0 where the system does not say).
double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // Pages become bytes and then MB: 25600 pages of 4096 bytes are 104857600 bytes, which gives
    // 100.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string row(const LevelRun& r) {
    char fuel[32] = "-";
    if (r.fuel_left >= 0) std::snprintf(fuel, sizeof fuel, "%.0f s", r.fuel_left);
    char line[200];
    // The column widths match the words of k_header, so a change to one needs the same change to
    // the other. A line longer than 199 characters is cut to fit the buffer.
    std::snprintf(line, sizeof line, "%-10s %5d  %-10s %8.1f %10s %8d %8d", mode_name(r.mode), r.level,
                  r.outcome.c_str(), r.game_seconds, fuel, r.boarded, r.cash_earned);
    std::string out = line;
    if (!r.won() && !r.reason.empty()) out += "  (" + r.reason + ")";
    return out;
}

const char* k_header = "mode       level  result       game s  fuel left  boarded     cash";

/// Watches the level that `busway autopilot` started: places the autopilot once the level
/// is up and ends the run with its result.
class AutopilotWatch : public engine::Subsystem {
public:
    void input() override {
        engine::Engine& engine = engine::Engine::current();
        engine::Scene& scene = engine.scene();
        if (!m_placed) {
            if (!scene.find_node("GameControl")) return;
            m_placed = true;
            m_pilot = scene.create("Autopilot")->add_component<game::Autopilot>();
            // The way of driving is set before Engage(), so the pilot has it from the start.
            m_pilot->keys = g_choice.keys;
            m_pilot->Engage();
            // Both clocks start when the pilot is engaged, so the time spent loading the scene
            // counts neither towards the limit nor in the printed speed.
            m_start = engine::Time::time();
            m_wall = std::chrono::steady_clock::now();
            return;
        }
        // Read once the scene has started, when a first run's default cash is stored.
        if (!m_cash_read) {
            m_cash_read = true;
            m_cash = engine::StoredSettings::get_int(game::keys::cash);
        }
        game::Autopilot* pilot = m_pilot.get();
        // Once the result is printed, later calls only wait to quit. Without --window the wait is
        // 0 seconds, so the first call after the result asks to quit.
        if (m_ended) {
            // In the window the result stays up a moment for whoever watches.
            if (engine::Time::real_time() - m_ended_real >= (g_choice.window ? 4.0 : 0.0))
                engine.request_quit(m_run.won() ? 0 : 1);
            return;
        }
        // The run is over when the pilot is gone, has an outcome, is no longer engaged, or has
        // used up the game time allowed. The null test comes first because the next two tests read
        // through the pointer.
        const bool over = !pilot || !pilot->outcome.empty() || !pilot->engaged ||
                          engine::Time::time() - m_start > g_choice.max_game_seconds;
        if (!over) return;
        m_run.mode = game::GameManager::instance() ? game::GameManager::instance()->currentSelectedMode : 0;
        m_run.level = game::GameManager::instance() ? game::GameManager::instance()->currentSelectedLevel : 0;
        m_run.game_seconds = engine::Time::time() - m_start;
        m_run.cash_earned = engine::StoredSettings::get_int(game::keys::cash) - m_cash;
        // The pilot's own counts can be read only while it exists; otherwise boarded and fuel_left
        // keep their defaults. A pilot that stopped without an outcome is reported as timed out.
        if (pilot) {
            m_run.outcome = pilot->outcome.empty() ? "timed out" : pilot->outcome;
            m_run.reason = pilot->reason;
            m_run.boarded = pilot->boarded;
            m_run.fuel_left = pilot->fuel_left();
        } else {
            m_run.outcome = "timed out";
        }
        std::cout << k_header << "\n" << row(m_run) << "\n";
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
        std::printf("timing: %.1f game seconds in %.2f wall seconds = %.1fx real time\n", m_run.game_seconds, wall,
                    wall > 0 ? m_run.game_seconds / wall : 0.0);
        std::fflush(stdout);
        m_ended = true;
        m_ended_real = engine::Time::real_time();
    }

private:
    engine::Ref<game::Autopilot> m_pilot;
    bool m_placed = false;
    bool m_ended = false;
    // Two different clocks: m_start is in game time, for the limit, while m_ended_real is in real
    // time, for the pause before quitting.
    double m_start = 0, m_ended_real = 0;
    std::chrono::steady_clock::time_point m_wall;
    int m_cash = 0;
    bool m_cash_read = false;
    LevelRun m_run;
};

// Registered during static initialisation, before main reads the command line. The factory itself
// runs from SubsystemRegistry::install, by which time g_choice has been filled.
[[maybe_unused]] const bool watch_registered = engine::SubsystemRegistry::add(
    "autopilot", engine::SubsystemOrder::AfterFrame, [](engine::Engine&, const engine::RunMode&) -> std::unique_ptr<engine::Subsystem> {
        // This is the way out for an ordinary game and for verify-levels, which installs the
        // subsystems too but plays its levels through play_level.
        if (!g_choice.autopilot) return nullptr;
        // The bus must be stored before the gameplay scene loads: main installs the subsystems
        // first and loads the start scene afterwards.
        engine::StoredSettings::set_int(game::keys::vehicle, g_choice.bus);
        decline_consent_in_own_folder();
        return std::make_unique<AutopilotWatch>();
    });

/// "1:1,2:3" as (mode, level) pairs; empty: every level of both modes.
bool parse_levels(const std::string& text, std::vector<std::pair<int, int>>& out, std::string& error) {
    out.clear();
    if (text.empty()) {
        for (int mode = 1; mode <= 2; ++mode)
            for (int level = 1; level <= game::GameUtils::TOTAL_LEVELS; ++level) out.emplace_back(mode, level);
        return true;
    }
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int mode = 0, level = 0;
        char colon = 0, extra = 0;
        // Exactly three conversions are wanted: "2:3" gives 3, "2:" gives 2, and "2:3x" gives 4
        // because the last %c catches what follows. Since %d skips leading blanks, "1:1, 2:3" is
        // accepted too.
        if (std::sscanf(item.c_str(), "%d%c%d%c", &mode, &colon, &level, &extra) != 3 || colon != ':' || mode < 1 ||
            mode > 2 || level < 1 || level > game::GameUtils::TOTAL_LEVELS) {
            error = "--levels: \"" + item + "\" is not MODE:LEVEL with MODE 1 or 2 and LEVEL 1 to " +
                    std::to_string(game::GameUtils::TOTAL_LEVELS);
            return false;
        }
        // Duplicates are kept: "1:1,1:1" plays that level twice and counts as two runs.
        out.emplace_back(mode, level);
    }
    if (out.empty()) error = "--levels: no level given";
    return !out.empty();
}

int verify_levels(const Options& options) {
    std::vector<std::pair<int, int>> levels;
    std::string error;
    // The list is checked before a folder is made or the log opened, so a bad one costs nothing
    // but the usage text and exit code 2.
    if (!parse_levels(g_choice.levels, levels, error)) return usage_error(error);
    const std::filesystem::path data = options.data_dir.empty() ? g_temp.make() : options.data_dir;
    if (data.empty()) {
        std::cerr << "busway: cannot make a temporary data folder\n";
        return 2;
    }
    engine::Log::set_stderr(g_choice.verbose);
    engine::Log::open_file(data / "busway.log");
    engine::StoredSettings::open(data);
    decline_consent_in_own_folder();
    int won = 0;
    double game_total = 0, wall_total = 0;
    {
        // The enclosing block destroys the engine before the settings and the log are closed
        // below, so its subsystems can still use both while they shut down.
        engine::Engine engine;
        engine::RunMode mode;
        mode.headless = true;
        mode.data_dir = data;
        engine::SubsystemRegistry::install(engine, mode);
        auto index = engine.scenes().read_build_list() ? engine.scenes().index_of("gameplay") : std::nullopt;
        if (!index) {
            std::cerr << "busway: the build list has no gameplay scene\n";
            return 2;
        }
        game::autopilot::LevelRunSettings settings;
        settings.bus = g_choice.bus;
        settings.max_game_seconds = g_choice.max_game_seconds;
        settings.keys = g_choice.keys;
        std::cout << k_header << "\n";
        std::vector<LevelRun> runs;
        std::vector<double> memory;
        // One engine serves every round, so memory that is not given back between levels shows up
        // as growth from round to round.
        for (int round = 1; round <= g_choice.rounds; ++round) {
            for (auto [m, l] : levels) {
                // Empties the captured log, so what it holds after the run comes from this level
                // alone.
                engine::Log::clear_capture();
                LevelRun run = game::autopilot::play_level(engine, *index, m, l, settings);
                std::cout << row(run) << "\n" << std::flush;
                won += run.won();
                game_total += run.game_seconds;
                wall_total += run.wall_seconds;
                runs.push_back(run);
            }
            memory.push_back(resident_mb());
        }
        if (g_choice.rounds > 1)
            for (std::size_t r = 0; r < memory.size(); ++r)
                std::printf("memory: after round %zu: %.1f MB resident (%+.1f%% of the first)\n", r + 1, memory[r],
                            memory[0] > 0 ? 100.0 * (memory[r] / memory[0] - 1.0) : 0.0);
        for (const LevelRun& r : runs)
            std::printf("timing: %s %d: %.1f game s / %.2f wall s = %.1fx\n", mode_name(r.mode), r.level,
                        r.game_seconds, r.wall_seconds, r.wall_seconds > 0 ? r.game_seconds / r.wall_seconds : 0.0);
    }
    std::printf("timing: %.1f game seconds in %.2f wall seconds = %.1fx real time\n", game_total, wall_total,
                wall_total > 0 ? game_total / wall_total : 0.0);
    // Two listed levels and three rounds make 6 runs, and all 6 must be won for exit code 0.
    const std::size_t played = levels.size() * static_cast<std::size_t>(g_choice.rounds);
    std::printf("verify-levels: %d of %zu won\n", won, played);
    std::fflush(stdout);
    engine::StoredSettings::close();
    engine::Log::close_file();
    return won == static_cast<int>(played) ? 0 : 1;
}

} // namespace

void add_autopilot_commands(CLI::App& cli, Options& options) {
    CLI::App* one = cli.add_subcommand("autopilot", "The autopilot plays one level (exit 0 when it is won)");
    one->fallthrough();
    one->add_option("--mode", options.mode, "1 = easy, 2 = challenge")->check(CLI::Range(1, 2));
    one->add_option("--level", options.level, "Level of the mode, 1 to 10")
        ->check(CLI::Range(1, game::GameUtils::TOTAL_LEVELS));
    one->add_flag("--window", g_choice.window, "Play in the window, in real time, to watch");
    one->add_flag("--keys", g_choice.keys,
                  "Drive with the arrow keys and Space only, pressed and let go 0.2 s after each decision");
    one->add_option("--bus", g_choice.bus, "Bus model to drive (0 = the city bus)")->check(existing_bus());
    one->add_option("--max-game-seconds", g_choice.max_game_seconds, "Give up after this much game time")
        ->check(finite_number(false));
    one->callback([&options] {
        // Only choices are recorded here; main then takes its usual path into the gameplay scene,
        // where the registered factory sees this flag and adds the watcher.
        g_choice.autopilot = true;
        options.play = true;
        // Replaces whatever --headless said: for this command --window alone decides.
        options.headless = !g_choice.window;
        if (options.data_dir.empty()) options.data_dir = g_temp.make();
    });

    CLI::App* all = cli.add_subcommand("verify-levels", "The autopilot plays every level headless and reports");
    all->fallthrough();
    all->add_option("--levels", g_choice.levels, "Only these levels: MODE:LEVEL,... (e.g. 1:1,2:3)");
    all->add_option("--bus", g_choice.bus, "Bus model to drive (0 = the city bus)")->check(existing_bus());
    all->add_option("--max-game-seconds", g_choice.max_game_seconds, "Give up on a level after this much game time")
        ->check(finite_number(false));
    all->add_flag("--verbose", g_choice.verbose, "Show the game's log on standard error");
    all->add_flag("--keys", g_choice.keys,
                  "Drive with the arrow keys and Space only, pressed and let go 0.2 s after each decision");
    all->add_option("--rounds", g_choice.rounds, "Play the levels this many times in one process (memory is reported)")
        ->check(CLI::Range(1, 100));
    // Nothing is played while parsing; main calls run_instead afterwards. The reference to options
    // stays valid because main owns the object for the whole run.
    all->callback([&options] { options.run_instead = [&options] { return verify_levels(options); }; });
}

} // namespace app
