// Joins the interface to the renderer: images on canvases name their textures, and the
// renderer's texture store answers. Neither module knows the other; the program links both.

#include "engine/render/textures.h"
#include "engine/ui/image.h"

namespace app {
namespace {

[[maybe_unused]] const bool linked = [] {
    engine::ui::set_texture_resolver([](std::string_view name) { return engine::Textures::imgui_id(name); });
    return true;
}();

} // namespace
} // namespace app
