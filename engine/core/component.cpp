/*
 * Forwards a component's requests to the two systems that carry them out: the current Scheduler
 * for delayed calls and routines, the node's Scene for enabling and destruction. Operation names
 * are looked up in the component's registered type, and unknown ones are logged and dropped. Work
 * tied to a component is withdrawn from the scheduler when it is destructed.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace engine {

Component::~Component() {
    // A component with nothing scheduled never looks up the scheduler, and one that outlives it
    // skips the cleanup.
    if (!m_routines.empty() || !m_calls.empty()) {
        if (Scheduler* s = Scheduler::current_or_null()) {
            s->stop_all(*this);
            s->cancel_calls(*this);
        }
    }
}

void Component::set_enabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is already updated when the scene is told; on a detached node only the flag
    // changes.
    if (m_node && m_node->scene()) m_node->scene()->set_component_enabled(this, enabled);
}

namespace {

const OpInfo* timed_op(const Component& c, std::string_view name) {
    const OpInfo* op = c.type().op(name);
    if (!op) {
        Log::error(c.type().name() + ": no operation \"" + std::string(name) + "\" to call later");
        return nullptr;
    }
    // A delayed call has no way to carry an argument, so such operations are refused when
    // scheduled.
    if (op->arg != ArgKind::None) {
        Log::error(c.type().name() + ": operation \"" + std::string(name) +
                   "\" takes an argument and cannot be called later");
        return nullptr;
    }
    return op;
}

} // namespace

void Component::call_later(std::string_view op, double seconds) {
    if (const OpInfo* info = timed_op(*this, op); info && !m_destroy_pending)
        Scheduler::current().call_later(*this, *info, seconds, 0.0);
}

void Component::call_repeating(std::string_view op, double first, double every) {
    // An interval of 0 marks a one-shot call, as call_later passes, so it can't mean repeating
    // here.
    if (every <= 0.0) {
        Log::error(type().name() + ": repeating call \"" + std::string(op) + "\" needs a positive interval");
        return;
    }
    if (const OpInfo* info = timed_op(*this, op); info && !m_destroy_pending)
        Scheduler::current().call_later(*this, *info, first, every);
}

void Component::cancel_call(std::string_view op) { Scheduler::current().cancel_call(*this, op); }
void Component::cancel_calls() { Scheduler::current().cancel_calls(*this); }
bool Component::is_calling(std::string_view op) const { return Scheduler::current().is_calling(*this, op); }

void Component::start_routine(Routine routine) {
    if (m_destroy_pending) return; // the frame is freed with `routine`
    Scheduler::current().start(*this, std::move(routine));
}

void Component::stop_routines() {
    if (!m_routines.empty()) Scheduler::current().stop_all(*this);
}

void Component::call(std::string_view name, const OpArg& arg) {
    const OpInfo* op = type().op(name);
    if (!op) {
        Log::error(type().name() + ": no operation \"" + std::string(name) + "\"");
        return;
    }
    op->invoke(*this, arg);
}

void start_routine_on(Component& c, Routine routine) { c.start_routine(std::move(routine)); }

void destroy(Node* node) {
    if (!node) return;
    if (node->scene()) node->scene()->request_destroy(node);
}

void destroy(Component* component) {
    if (!component) return;
    // node() dereferences m_node, so the component must already be attached; in a node without a
    // scene the request does nothing.
    if (component->node().scene()) component->node().scene()->request_destroy(component);
}

} // namespace engine
