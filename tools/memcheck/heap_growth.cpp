// busway_heap_growth: loads the gameplay scene again and again, as restarts and "next
// level" do, and reports how much heap stays allocated after each load. A scene load
// destroys every node of the last one, so after the first loads have filled the caches
// (templates, animators, clips) the live heap must stay where it is.
//
//   busway_heap_growth [--loads N] [--limit PERCENT]
//
// Exits 1 when the live heap after the last load exceeds the one after the second by
// more than PERCENT (default 5).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "game/state/stored_keys.h"

#if defined(__SANITIZE_ADDRESS__)
#define BUSWAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUSWAY_ASAN 1
#endif
#endif
#ifdef BUSWAY_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds now. The sanitizer keeps its own heap, which malloc's
// statistics do not see.
std::size_t live_heap() {
#ifdef BUSWAY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

int usage(const std::string& why) {
    std::fprintf(stderr, "busway_heap_growth: %s\nusage: busway_heap_growth [--loads N] [--limit PERCENT]\n", why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int loads = 20;
    double limit = 5.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage("missing value after " + arg);
        char* end = nullptr;
        if (arg == "--loads") {
            loads = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end || loads < 3) return usage("--loads needs a whole number of at least 3");
        } else if (arg == "--limit") {
            limit = std::strtod(argv[++i], &end);
            if (*end || !(limit >= 0)) return usage("--limit needs a percentage");
        } else {
            return usage("unknown option " + arg);
        }
    }

    constexpr double frame_time = 1.0 / 60.0;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("busway-heap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::Log::set_stderr(false);
    engine::StoredSettings::open(data);
    engine::StoredSettings::set_int(game::keys::gdpr_policy, 1);

    std::size_t base = 0, last = 0;
    int failed_loads = 0;
    {
        engine::Engine engine;
        engine::RunMode mode;
        mode.headless = true;
        mode.data_dir = data;
        engine::SubsystemRegistry::install(engine, mode);
        if (!engine.scenes().read_build_list()) return usage("the build list cannot be read");
        const auto gameplay = engine.scenes().index_of("gameplay");
        if (!gameplay) return usage("the build list has no gameplay scene");
        std::printf("load  live heap (KiB)\n");
        for (int n = 1; n <= loads; ++n) {
            if (!engine.scenes().load_now(*gameplay)) ++failed_loads;
            // Start every component and play a second of the level.
            for (int f = 0; f < 60; ++f) engine.frame(frame_time);
            const std::size_t now = live_heap();
            if (n == 2) base = now;
            last = now;
            std::printf("%4d  %10zu\n", n, now / 1024);
        }
    }
    engine::StoredSettings::close();
    std::filesystem::remove_all(data);

    const double growth = base ? 100.0 * (static_cast<double>(last) - static_cast<double>(base)) / static_cast<double>(base) : 0;
    std::printf("busway_heap_growth: %d loads, live heap %zu KiB after load 2, %zu KiB after load %d: %+.2f%% (limit %.1f%%)\n",
                loads, base / 1024, last / 1024, loads, growth, limit);
    if (failed_loads) std::printf("busway_heap_growth: %d loads failed\n", failed_loads);
    return growth <= limit && failed_loads == 0 ? 0 : 1;
}
