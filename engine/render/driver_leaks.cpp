// The GL driver and SDL's video layer keep a few allocations until the process ends.
// They are not ours, so sanitized builds (tests, the benchmark) do not report them.

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace engine {

/// In sanitized builds, takes an extra hold on every shared library loaded now (the GL
/// driver among them) so it stays mapped when SDL lets go of it, and the leak report can
/// still name it for the suppressions below. Elsewhere it does nothing.
void pin_gl_driver() {
#if defined(__SANITIZE_ADDRESS__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so") != std::string::npos)
            dlopen(line.substr(slash).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
#endif
}

} // namespace engine

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libgallium\nleak:libLLVM\nleak:libglapi\nleak:libSDL2\nleak:swrast\nleak:libdrm\n"
           "leak:libGLX_mesa\nleak:libX11\nleak:libdbus\n";
}
