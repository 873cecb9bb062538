/*
 * Settles which GL flavour to ask for and supplies the opening lines that shaders need under it.
 * The requested flavour and the current one are separate: nothing here copies one to the other, so
 * set_current_flavour has to run before shaders are built.
 */
#include "engine/render/gl_flavour.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine::gl {

namespace {
// Desktop until it is set, so shaders built earlier would get the desktop header.
Flavour g_current = Flavour::Desktop;
} // namespace

std::optional<Flavour> parse_flavour(std::string_view text) {
    if (text == "es" || text == "gles") return Flavour::Es;
    if (text == "desktop" || text == "gl") return Flavour::Desktop;
    return std::nullopt;
}

Flavour requested_flavour() {
#if defined(BUSWAY_GLES)
    return Flavour::Es;
#else
    const char* env = std::getenv("BUSWAY_GL");
    // A variable set to nothing counts as unset and gives no warning.
    if (!env || !*env) return Flavour::Desktop;
    if (auto f = parse_flavour(env)) return *f;
    Log::warn(std::string("render: BUSWAY_GL=") + env + " is neither \"es\" nor \"desktop\"; using desktop GL");
    return Flavour::Desktop;
#endif
}

Flavour current_flavour() { return g_current; }
void set_current_flavour(Flavour flavour) { g_current = flavour; }

const char* shader_header(Flavour flavour) {
    // GLSL wants #version ahead of everything else, so this text must come first in the source. ES
    // fragment shaders have no default precision for floats or for these two sampler types.
    if (flavour == Flavour::Es)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DShadow;\n"
               "precision mediump sampler2DArray;\n";
    return "#version 330 core\n";
}

} // namespace engine::gl
