/*
 * Appends hook calls to one journal shared by all recorders; it and record_frames persist between
 * tests in a process, so tests must reset them.
 */
#include "support/recorder.h"

namespace test {

BUSWAY_REGISTER(Recorder) {
    type.field("frames", &Recorder::frames).op("Ping", &Recorder::Ping);
}

bool Recorder::record_frames = false;

std::vector<std::string>& Recorder::journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::note(const char* what) { journal().push_back(node().name() + "." + what); }

void Recorder::on_physics_step() {
    ++physics_steps;
    if (record_frames) note("physics");
}

void Recorder::on_frame() {
    ++frames;
    if (record_frames) note("frame");
}

void Recorder::on_late_frame() {
    if (record_frames) note("late");
}

void Recorder::Ping() {
    ++pings;
    note("ping");
}

// Waits before each note, so Ticks(0.5, 3) journals after about 0.5, 1 and 1.5 seconds; a count of
// 0 journals nothing.
engine::Routine Recorder::Ticks(double every, int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::wait_seconds(every);
        note("tick");
    }
}

} // namespace test
