// Scene files: read and check the text; when it passes, build the nodes into a running
// engine and play a few frames, so wake and start hooks, references and bound calls run
// on whatever the file managed to say.

#include <cstdint>
#include <string>

#include "engine/core/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* running = new engine::Engine;
    fuzz::quiet_log();
    std::string error;
    std::optional<engine::Blueprint> bp = engine::Blueprint::parse_scene(fuzz::text_of(data, size), "fuzz.json", error);
    if (!bp) return 0;
    running->scene().add_roots(bp->build());
    for (int i = 0; i < 3; ++i) running->frame(1.0 / 60.0);
    running->scene().clear();
    return 0;
}
