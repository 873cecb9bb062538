/*
 * Holds the assets root in one static that root reads and set_root replaces.
 */
#include "engine/core/assets.h"

#include <cstdlib>

namespace engine {

namespace {

std::filesystem::path& root_path() {
    static std::filesystem::path root = [] {
        const char* env = std::getenv("BUSWAY_ASSETS_DIR");
        // A variable set to an empty string counts as unset.
        return std::filesystem::path(env && *env ? env : BUSWAY_ASSETS_DIR);
    }();
    return root;
}

} // namespace

const std::filesystem::path& Assets::root() { return root_path(); }
void Assets::set_root(const std::filesystem::path& root) { root_path() = root; }

} // namespace engine
