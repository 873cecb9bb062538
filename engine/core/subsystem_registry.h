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

/// Where each subsystem takes its turn in every frame phase, lower first. This is the one list
/// of that order: a subsystem registers under its own entry here, never under a bare number.
enum class SubsystemOrder : int {
    /// Runs what other threads and earlier frames posted to the main thread.
    MainThreadQueue = 50,
    /// A program's own subsystem that must see each frame before input is read.
    BeforeInput = 60,
    Input = 100,
    Physics = 200,
    Animation = 300,
    Audio = 400,
    /// Canvases: they route pointers in the input phase and draw over the scene in the
    /// present phase, before the renderer shows the frame.
    Interface = 450,
    Render = 500,
    /// A program's own subsystem that looks at the frame once everything else is done.
    AfterFrame = 650,
};

/// The subsystems each module brings (physics, input, audio, rendering, ...). A module
/// registers a factory from a static initialiser; the program installs them all, in
/// order, into its engine. Tests install only what they need, by hand.
class SubsystemRegistry {
public:
    using Factory = std::function<std::unique_ptr<Subsystem>(Engine&, const RunMode&)>;

    /// Registers a factory at its place in the frame (SubsystemOrder). A factory may
    /// return nullptr.
    static bool add(std::string name, SubsystemOrder order, Factory factory);
    /// Creates and adds every registered subsystem to `engine`.
    static void install(Engine& engine, const RunMode& mode);
    /// True when a module registered a subsystem of that name.
    static bool has(std::string_view name);
};

} // namespace engine
