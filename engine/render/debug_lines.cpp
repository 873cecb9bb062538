/*
 * Gathers the debug segments on request from the supplied source, which is called only while the
 * view is on.
 */
#include "engine/render/debug_lines.h"

namespace engine {

namespace {
struct State {
    DebugLines::Source source;
    bool visible = false;
    std::vector<DebugSegment> lines;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void DebugLines::set_source(Source source) { state().source = std::move(source); }
void DebugLines::set_visible(bool on) { state().visible = on; }
bool DebugLines::visible() { return state().visible; }

const std::vector<DebugSegment>& DebugLines::collect() {
    State& s = state();
    // The buffer is reused, so the returned reference shows the new lines after the next
    // collect().
    s.lines.clear();
    if (s.visible && s.source) s.source(s.lines);
    return s.lines;
}

} // namespace engine
