// Level files (assets/levels/<mode>/<NN>.json): read and check one as the game does when
// a level is picked, then build its nodes into a running engine for a frame.

#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/levels/level_file.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* running = new engine::Engine;
    fuzz::quiet_log();
    std::string error;
    std::optional<game::LevelFile> level = game::LevelFile::parse(fuzz::text_of(data, size), "easy/01.json", error);
    if (!level) return 0;
    (void)level->start_forward();
    if (auto root = level->build()) running->scene().add_root(std::move(root));
    running->frame(1.0 / 60.0);
    running->scene().clear();
    return 0;
}
