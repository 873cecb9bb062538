#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace test {

/// Writes every hook it gets to a shared journal as "<node>.<hook>", so tests can compare
/// the order the engine calls them in. Frame-type hooks are only journaled when asked
/// (they would flood the journal).
class Recorder : public engine::Component {
    BUSWAY_COMPONENT(Recorder)
public:
    static std::vector<std::string>& journal();
    static bool record_frames;

    int frames = 0;
    int physics_steps = 0;
    int pings = 0;

    void on_wake() override { note("wake"); }
    void on_enable() override { note("enable"); }
    void on_start() override { note("start"); }
    void on_physics_step() override;
    void on_frame() override;
    void on_late_frame() override;
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

    /// An operation for delayed calls: counts and journals "<node>.ping".
    void Ping();
    /// A routine that journals "<node>.tick" every `every` seconds, `count` times.
    engine::Routine Ticks(double every, int count);

    void note(const char* what);
};

} // namespace test
