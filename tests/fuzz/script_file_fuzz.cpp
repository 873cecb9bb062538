// Script files: read and check the steps; a script that passes runs for a few frames on
// an empty scene with a store open, so its calls, setting checks and log waits run too.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/script.h"
#include "engine/core/stored_settings.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool store_open = [] {
        const std::filesystem::path& dir = fuzz::scratch_dir("script");
        std::filesystem::create_directories(dir);
        return engine::StoredSettings::open(dir);
    }();
    (void)store_open;
    fuzz::quiet_log();
    std::string error;
    std::optional<engine::ScriptRunner> script = engine::ScriptRunner::parse(fuzz::text_of(data, size), "fuzz.json", error);
    if (!script) return 0;
    engine::Engine running;
    running.add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script)));
    for (int i = 0; i < 8 && !running.quit_requested(); ++i) running.frame(1.0 / 60.0);
    return 0;
}
