/*
 * Runs the one live engine and fixes the order of work within a frame. Control passes from input
 * through physics steps, frame hooks, scheduled work, animation and drawing to pending destroys
 * and scene requests. At each stage the subsystems run in list order.
 */
#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    assert(!g_current && "one engine at a time");
    g_current = this;
    Time::reset();
    TypeRegistry::finalise();
}

Engine::~Engine() {
    // The scene goes first, while the scheduler, the subsystems and current() still exist for
    // whatever its teardown calls.
    m_scene.clear();
    m_scheduler.clear();
    m_subsystems.clear();
    g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

void Engine::frame(double real_dt) {
    int steps = Time::begin_frame(real_dt);
    for (auto& s : m_subsystems) s->input();
    m_scene.start_pending();
    // With steps at 0 the frame skips physics; at 2, hooks then subsystems run twice in turn.
    for (int i = 0; i < steps; ++i) {
        Time::set_in_physics_step(true);
        m_scene.physics_step_hooks();
        for (auto& s : m_subsystems) s->physics_step(Time::fixed_delta);
        Time::set_in_physics_step(false);
    }
    m_scene.frame_hooks();
    m_scheduler.run_due();
    m_scene.late_frame_hooks();
    for (auto& s : m_subsystems) s->animate();
    m_scene.ik_pass_hooks();
    for (auto& s : m_subsystems) s->render();
    m_scene.gui_hooks();
    for (auto& s : m_subsystems) s->present();
    m_scene.flush_destroys();
    m_scenes.apply_requests();
    for (auto& s : m_subsystems) s->end_frame();
    // Saves that the store could not take earlier are retried here, between frames.
    StoredSettings::update();
}

void Engine::request_quit(int code) {
    // The first code wins: request_quit(2) then request_quit(0) leaves 2.
    if (!m_quit) m_exit_code = code;
    m_quit = true;
}

void Engine::scene_loaded() {
    for (auto& s : m_subsystems) s->scene_loaded();
}

} // namespace engine
