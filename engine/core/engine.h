#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"

namespace engine {

/// A part of the engine that takes its turn in the frame: input, physics, animation,
/// drawing. Subsystems run in the order they were added.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// First in the frame: read input.
    virtual void input() {}
    /// Inside each physics step, after the components' physics-step hooks: step the world
    /// and send the contact hooks.
    virtual void physics_step(double /*dt*/) {}
    /// After the late-frame hooks: advance animators (before the IK hooks).
    virtual void animate() {}
    /// Draw the scene (before the immediate-mode GUI hooks).
    virtual void render() {}
    /// After the GUI hooks: finish and show the frame.
    virtual void present() {}
    /// Last in the frame, after destroys and a scene load.
    virtual void end_frame() {}
    /// After a scene's nodes have been created and woken.
    virtual void scene_loaded() {}
};

/// The running engine: one scene, its scheduler and scene manager, and the subsystems.
/// Constructing one makes it the current engine (the one the static calls reach);
/// only one exists at a time.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Scene& scene() { return m_scene; }
    Scheduler& scheduler() { return m_scheduler; }
    SceneManager& scenes() { return m_scenes; }

    template <class T> T* add_subsystem(std::unique_ptr<T> subsystem) {
        T* raw = subsystem.get();
        m_subsystems.push_back(std::move(subsystem));
        return raw;
    }
    template <class T> T* subsystem() const {
        for (const auto& s : m_subsystems) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    /// Runs one whole frame of `real_dt` real seconds, in the engine's frame order.
    void frame(double real_dt);

    /// Asks the main loop to stop after this frame with `code`.
    void request_quit(int code = 0);
    bool quit_requested() const { return m_quit; }
    /// Forgets a quit request (a host that runs many short sessions on one engine: the fuzzers).
    void clear_quit() {
        m_quit = false;
        m_exit_code = 0;
    }
    int exit_code() const { return m_exit_code; }

    /// Told by the scene manager after a load.
    void scene_loaded();

private:
    // Members are torn down in reverse: subsystems (which may hold scene objects) last,
    // the scene before the scheduler that its components' routines live in.
    std::vector<std::unique_ptr<Subsystem>> m_subsystems;
    Scheduler m_scheduler;
    Scene m_scene;
    SceneManager m_scenes;
    bool m_quit = false;
    int m_exit_code = 0;
};

} // namespace engine
