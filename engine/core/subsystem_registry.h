#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class Subsystem;

/// How the program runs, as the command line chose.
struct RunMode {
    bool headless = true; ///< no window, no sound device: null renderer and null audio
    int width = 1280;
    int height = 720;
    std::filesystem::path data_dir;
    /// The renderer may draw the scene smaller when frames fall behind (the game turns it on;
    /// tests that compare pictures leave it off).
    bool resolution_guard = false;
};

/// The subsystems each module brings (physics, input, audio, rendering, ...). A module
/// registers a factory from a static initialiser; the program installs them all, in
/// order, into its engine. Tests install only what they need, by hand.
class SubsystemRegistry {
public:
    using Factory = std::function<std::unique_ptr<Subsystem>(Engine&, const RunMode&)>;

    /// Order: lower runs first in each frame phase (input 100, physics 200, animation 300,
    /// audio 400, rendering 500, interface 600). A factory may return nullptr.
    static bool add(std::string name, int order, Factory factory);
    /// Creates and adds every registered subsystem to `engine`.
    static void install(Engine& engine, const RunMode& mode);
    /// True when a module registered a subsystem of that name.
    static bool has(std::string_view name);
};

} // namespace engine
