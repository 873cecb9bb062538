// Template files: read and check one template's text (its own nested instances come from
// the real templates folder), then build it twice, as the game does for every copy, and
// play a frame of the real components.

#include <cstdint>
#include <string>

#include "engine/core/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& running = fuzz::running_engine();
    fuzz::quiet_log();
    std::string error;
    std::optional<engine::Blueprint> bp =
        engine::Blueprint::parse_template(fuzz::text_of(data, size), "Fuzzed.json", error);
    if (!bp) return 0;
    for (int copy = 0; copy < 2; ++copy) {
        auto nodes = bp->build();
        if (!nodes.empty()) running.scene().add_root(std::move(nodes.front()));
    }
    fuzz::play_and_clear(2);
    return 0;
}
