// Animator files (assets/animators/*.json): the input becomes the controller of a figure
// built from the real humanoid template, which then plays a few frames with its parameters
// flipped, so states, transitions and tracks run on whatever the file said. The input is
// read the way the game reads it: as a file in the assets' animators folder (of a scratch
// assets folder holding a copy of the real templates; links out of the assets are refused).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "support.h"

namespace {

const std::filesystem::path& scratch_assets() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path real = engine::Assets::root();
        const std::filesystem::path dir = fuzz::scratch_dir("animator");
        std::filesystem::create_directories(dir / "animators");
        std::filesystem::copy(real / "templates", dir / "templates", std::filesystem::copy_options::recursive);
        engine::Assets::set_root(dir);
        return dir;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::running_engine();
    fuzz::quiet_log();
    std::ofstream(scratch_assets() / "animators" / "fuzzed.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::AnimatorController::clear_cache();
    if (!engine::AnimatorController::load("fuzzed")) return 0;
    engine::Node* figure = engine::HumanoidRig::build();
    if (!figure) return 0;
    if (auto* animator = figure->get_component<engine::Animator>()) {
        animator->controller = "fuzzed";
        animator->rebind();
        for (const char* parameter : {"isidle", "iswalk", "issit", "open", "close"})
            if (animator->has_parameter(parameter)) animator->set_bool(parameter, true);
    }
    fuzz::play_and_clear(4);
    return 0;
}
