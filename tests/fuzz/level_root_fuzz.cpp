// Level roots: a level is a node under the gameplay scene's level holders, made of
// template instances with overrides. The input is that node; it is read as the
// scene would read it, under "/EasyLevels", with the real templates.

#include <cstdint>
#include <string>

#include "engine/core/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* running = new engine::Engine;
    fuzz::quiet_log();
    const std::string text = R"({"nodes": [{"name": "EasyLevels", "children": [)" + fuzz::text_of(data, size) + "]}]}";
    std::string error;
    std::optional<engine::Blueprint> bp = engine::Blueprint::parse_scene(text, "level.json", error);
    if (!bp) return 0;
    running->scene().add_roots(bp->build());
    running->frame(1.0 / 60.0);
    running->scene().clear();
    return 0;
}
