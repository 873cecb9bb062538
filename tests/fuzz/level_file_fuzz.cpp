// Level files (assets/levels/<mode>/<NN>.json): read one as the game does when a level is
// picked, build its nodes, run the level checks over them, then play two frames of the
// real components in the running engine.

#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/levels/level_check.h"
#include "game/levels/level_file.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& running = fuzz::running_engine();
    fuzz::quiet_log();
    std::string error;
    std::optional<game::LevelFile> level = game::LevelFile::parse(fuzz::text_of(data, size), "easy/01.json", error);
    if (!level) return 0;
    auto root = level->build();
    if (!root) return 0;
    game::LevelCheckInput input;
    input.file = "easy/01.json";
    input.buses = 4;
    input.start_position = level->start_position;
    input.start_forward = level->start_forward();
    (void)game::check_level(*root, input);
    running.scene().add_root(std::move(root));
    fuzz::play_and_clear(2);
    return 0;
}
