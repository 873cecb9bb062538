// Scene files: read and check the text; when it passes, build the nodes into the running
// engine (every engine and game component type registered) and play a few frames, so
// wake and start hooks, references and bound calls of the real components run on
// whatever the file managed to say.

#include <cstddef>
#include <cstdint>

#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::load_scene_and_play(data, size);
    return 0;
}
