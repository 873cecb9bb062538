/*
 * Moves a node over time as a small state machine. play enters Waiting; on_frame counts off the
 * delay, notes the start and enters Running, then places the node each frame; finish_leg closes a
 * leg and loops, turns round or finishes. position and place choose local or world coordinates, so
 * the timing code need not know the space. move_to adds such a component from code, and
 * TweenHandle adjusts it through a reference that may outlive it.
 */
#include "engine/tween/tween.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// ---- Playing --------------------------------------------------------------------------

void Tween::play() {
    m_commanded = true;
    ++m_plays;
    m_state = State::Waiting;
    m_waited = 0;
    m_elapsed = 0;
    m_forward = true;
}

void Tween::cancel() {
    // Set here too, so that a tween cancelled before its component starts is not played by
    // on_start.
    m_commanded = true;
    m_state = State::Idle;
    if (m_made_by_code) destroy(this);
}

void Tween::on_start() {
    // A tween from start_move has already been told to play; without the flag it would be
    // restarted here.
    if (play_on_start && !m_commanded) play();
}

void Tween::on_frame() {
    float dt = Time::delta();
    if (m_state == State::Waiting) {
        m_waited += dt;
        if (m_waited < delay) return;
        // With a delay of 0.5 and 0.48 waited, a 0.04 frame carries 0.02 into the move, so the
        // delay does not round up to whole frames.
        dt = m_waited - delay; // the part of this frame after the wait
        m_from = position();
        m_state = State::Running;
    }
    if (m_state != State::Running) return;

    m_elapsed += dt;
    // Every leg that ended this frame ends exactly on its point and makes its call; a
    // tween of no length ends one leg a frame.
    while (m_elapsed >= seconds) {
        // Each looping leg takes its length off m_elapsed: with seconds 1 and 2.3 elapsed, two
        // legs end and 0.3 is left for the placement below. On false the tween has ended or the
        // call changed its state, so nothing more is placed this frame.
        if (!finish_leg()) return;
        // A looping tween of no length would keep the loop condition true for ever.
        if (seconds <= 0) {
            m_elapsed = 0;
            return;
        }
    }
    float t = m_elapsed / seconds;
    // The way back runs the same curve in reverse, so the node retraces its path: a quarter into
    // the return it stands where it did at three quarters going out.
    float along = engine::ease(ease, m_forward ? t : 1 - t);
    place(m_from + (end() - m_from) * along);
}

bool Tween::finish_leg() {
    place(m_forward ? end() : m_from);
    unsigned plays = m_plays;
    // State and elapsed time are settled before the completion call, so a play() or cancel() made
    // inside it has the last word.
    if (loop == TweenLoop::None) {
        m_state = State::Finished;
    } else {
        m_elapsed = seconds > 0 ? m_elapsed - seconds : 0;
        if (loop == TweenLoop::PingPong) m_forward = !m_forward;
    }
    // Invoked from a copy, so an operation that sets on_complete does not alter the call in
    // progress.
    OpCall call = on_complete;
    call.invoke();
    if (m_plays != plays) return false; // the call started it over
    // Still Finished means the call neither restarted nor cancelled the tween; after a cancel()
    // the state is Idle and the removal has already been asked for.
    if (m_state == State::Finished) {
        if (m_made_by_code) destroy(this);
        return false;
    }
    return m_state == State::Running;
}

// ---- Positions ------------------------------------------------------------------------

glm::vec3 Tween::position() const {
    return space == TweenSpace::Canvas ? node().local_position() : node().world_position();
}

void Tween::place(const glm::vec3& p) {
    glm::vec3 now = position();
    glm::vec3 out(p.x, p.y, move_z ? p.z : now.z);
    if (space == TweenSpace::Canvas) {
        node().set_local_position(out);
    } else {
        node().set_world_position(out);
    }
}

glm::vec3 Tween::end() const {
    // Taking z from m_from makes the z difference in on_frame zero when z is not moved.
    return glm::vec3(to.x, to.y, move_z ? to.z : m_from.z);
}

// ---- From code ------------------------------------------------------------------------

TweenHandle Tween::start_move(Node* node, const glm::vec3& to, bool move_z, float seconds, Ease curve) {
    if (!node) {
        Log::error("Tween: move_to without a node");
        return TweenHandle();
    }
    for (Tween* old : node->get_components<Tween>()) {
        // Tweens that came with the scene are left running; those made here stop without their
        // completion call.
        if (old->m_made_by_code) old->cancel();
    }
    auto* t = node->add_component<Tween>();
    t->m_made_by_code = true;
    t->to = to;
    t->move_z = move_z;
    t->seconds = seconds;
    t->ease = curve;
    // play() reads none of the settings, so a delay, loop or space set through the handle still
    // counts if it comes before the next on_frame.
    t->play();
    return TweenHandle(t);
}

TweenHandle Tween::move_to(Node* node, const glm::vec3& to, float seconds, Ease curve) {
    return start_move(node, to, true, seconds, curve);
}

TweenHandle Tween::move_to(Node* node, const glm::vec2& to, float seconds, Ease curve) {
    // The 0 is a filler for z, ignored because move_z is false.
    return start_move(node, glm::vec3(to, 0.0f), false, seconds, curve);
}

void Tween::cancel_all(Node* node) {
    if (!node) return;
    // Unlike start_move, this also stops tweens that were not made from code.
    for (Tween* t : node->get_components<Tween>())
        t->cancel();
}

// Like the other setters, does nothing once the tween is gone and returns the handle either way,
// so calls can be chained.
TweenHandle& TweenHandle::loop(TweenLoop kind) {
    if (Tween* t = get()) t->loop = kind;
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (Tween* t = get()) t->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::space(TweenSpace where) {
    if (Tween* t = get()) t->space = where;
    return *this;
}

TweenHandle& TweenHandle::on_complete(Node* target, std::string_view op, Node* arg) {
    Tween* t = get();
    if (!t) return *this;
    // Cleared first, so an error below leaves no completion call rather than the earlier one.
    t->on_complete = OpCall{};
    std::string where = "Tween on " + t->node().path() + ": ";
    if (!target) {
        Log::error(where + "no target for \"" + std::string(op) + "\"");
        return *this;
    }
    for (const auto& c : target->components()) {
        if (c->is_destroy_pending()) continue;
        const OpInfo* info = c->type().op(op);
        if (!info) continue;
        // A wrong argument kind ends the search: later components are not tried, even if one has a
        // fitting operation of that name.
        if (info->arg != ArgKind::None && info->arg != ArgKind::Node) {
            Log::error(where + c->type().name() + "." + std::string(op) + " takes " + to_string(info->arg) +
                       ", not a node");
            return *this;
        }
        t->on_complete.target = c.get();
        t->on_complete.op = info;
        t->on_complete.node_arg = arg;
        return *this;
    }
    Log::error(where + "no component of " + target->path() + " has an operation \"" + std::string(op) + "\"");
    return *this;
}

void TweenHandle::cancel() {
    if (Tween* t = get()) t->cancel();
}

bool TweenHandle::running() const {
    Tween* t = get();
    // The handle may still reach a tween whose removal is pending, and that one counts as stopped.
    return t && !t->is_destroy_pending() && t->is_playing();
}

// These names are what look-ups by text use: on_complete(node, "Play") finds the operation here
// and lets one tween start another, so renaming one breaks its users.
BUSWAY_REGISTER(Tween) {
    type.field("to", &Tween::to)
        .field("move_z", &Tween::move_z)
        .field("seconds", &Tween::seconds)
        .field("ease", &Tween::ease)
        .field("loop", &Tween::loop)
        .field("delay", &Tween::delay)
        .field("space", &Tween::space)
        .field("on_complete", &Tween::on_complete)
        .field("play_on_start", &Tween::play_on_start)
        .op("Play", &Tween::play)
        .op("Cancel", &Tween::cancel);
}

} // namespace engine
