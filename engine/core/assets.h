#pragma once

#include <filesystem>

namespace engine {

/// Where the game's data files live: assets/scenes, assets/templates, assets/levels, ...
class Assets {
public:
    /// $BUSWAY_ASSETS_DIR when set, else the folder the build was configured with.
    static const std::filesystem::path& root();
    static void set_root(const std::filesystem::path& root);
    static std::filesystem::path scenes() { return root() / "scenes"; }
    static std::filesystem::path templates() { return root() / "templates"; }
};

} // namespace engine
