// Joins the physics world's debug lines to the renderer's debug view (F3). Neither module
// knows the other; the program links both.

#include "engine/physics/physics.h"
#include "engine/render/debug_lines.h"

namespace app {
namespace {

[[maybe_unused]] const bool linked = [] {
    engine::DebugLines::set_source([](std::vector<engine::DebugSegment>& out) {
        for (const engine::DebugLine& l : engine::Physics::debug_lines()) out.push_back({l.from, l.to, l.color});
    });
    return true;
}();

} // namespace
} // namespace app
