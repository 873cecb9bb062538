/*
 * Runs layered state machines that pick pose clips from bool parameters. Public calls bind the
 * controller on first use, and the private steps rely on that having been done. Setting a
 * parameter only marks the machine dirty; the next state query or update checks the transitions,
 * while update alone moves the clocks and writes the pose. Parameter values and layer states are
 * indexed by position in the loaded controller, so they are rebuilt together with it.
 */
#include "engine/anim/animator.h"

#include "engine/anim/active_list.h"
#include "engine/core/log.h"

namespace engine {

namespace {
const std::string no_state;
}

// Remembers the outcome for the current name, failure included, so a broken controller is not
// loaded again every frame. Another name or rebind() triggers a new attempt.
bool Animator::ensure_bound() {
    if (m_bind_tried && m_bound_name == controller) return m_binding.bound();
    m_bind_tried = true;
    m_bound_name = controller;
    m_layers.clear();
    m_values.clear();
    m_controller = load_and_bind(controller, node(), m_binding);
    if (!m_controller) return false;
    for (const AnimParameter& p : m_controller->parameters())
        m_values.push_back(p.initial);
    for (const AnimLayer& layer : m_controller->layers()) {
        LayerState ls;
        ls.state = layer.entry;
        m_layers.push_back(ls);
    }
    // Initial parameter values may already satisfy a transition, so the first state query has to
    // check.
    m_dirty = true;
    return true;
}

void Animator::rebind() {
    m_bind_tried = false;
    ensure_bound();
}

bool Animator::is_ready() {
    return ensure_bound();
}

void Animator::set_bool(std::string_view name, bool value) {
    if (!ensure_bound()) return;
    int p = m_controller->find_parameter(name);
    if (p < 0) {
        Log::warn("animator on " + node().path() + ": controller \"" + m_controller->name() +
                  "\" has no parameter \"" + std::string(name) + "\"");
        return;
    }
    if (m_values[p] != value) m_dirty = true;
    m_values[p] = value;
}

bool Animator::get_bool(std::string_view name) {
    if (!ensure_bound()) return false;
    int p = m_controller->find_parameter(name);
    return p >= 0 && m_values[p];
}

bool Animator::has_parameter(std::string_view name) {
    return ensure_bound() && m_controller->find_parameter(name) >= 0;
}

// A positive blend keeps the old state and its clock as the fading side. If a fade was already
// running, its older source is dropped and the new fade starts from the current state alone. Zero
// cuts straight over.
void Animator::enter(int layer, int state, float blend) {
    LayerState& ls = m_layers[layer];
    if (blend > 0) {
        ls.from = ls.state;
        ls.from_time = ls.time;
        ls.blend = blend;
        ls.blend_elapsed = 0;
    } else {
        ls.from = -1;
    }
    ls.state = state;
    ls.time = 0;
}

// Transitions from "any" state are checked first, then those from the current state, each
// in file order; the first that holds fires. One per update keeps chains visible.
bool Animator::step_transition(int layer) {
    const AnimLayer& al = m_controller->layers()[layer];
    LayerState& ls = m_layers[layer];
    // The clock is not wrapped for loops, so this counts lengths played: 5 s in a 2 s state is
    // 2.5, and an exit time of 0.9 is met from 1.8 s on.
    double normalized = ls.time / al.states[ls.state].length;
    auto holds = [&](const Transition& t) {
        if (t.exit_time && normalized < *t.exit_time) return false;
        for (const Condition& c : t.conditions) {
            if (m_values[c.parameter] != c.value) return false;
        }
        return true;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Transition& t : al.transitions) {
            bool from_any = t.from < 0;
            // Pass 0 takes the "any" transitions but skips one leading to the current state, which
            // would otherwise restart it on every update while its conditions hold. Pass 1 takes
            // those leaving the current state.
            if (pass == 0 ? !from_any || t.to == ls.state : from_any || t.from != ls.state) continue;
            if (!holds(t)) continue;
            enter(layer, t.to, t.blend);
            return true;
        }
    }
    return false;
}

// Lets a query see a parameter change before the next update. Clearing the flag first means
// repeated queries take no further transition until something changes again.
void Animator::settle() {
    if (!m_dirty) return;
    m_dirty = false;
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        step_transition(static_cast<int>(i));
}

const Animator::LayerState* Animator::layer_state(int layer) {
    if (!ensure_bound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return nullptr;
    settle();
    return &m_layers[layer];
}

const std::string& Animator::current_state_name(int layer) {
    const LayerState* ls = layer_state(layer);
    return ls ? m_controller->layers()[layer].states[ls->state].name : no_state;
}

float Animator::current_state_length(int layer) {
    const LayerState* ls = layer_state(layer);
    if (!ls) return 0.0f;
    float length = m_controller->layers()[layer].states[ls->state].length;
    // What callers wait out is game time: a faster animator gets through sooner.
    return speed > 0.0f ? length / speed : length;
}

float Animator::normalized_time(int layer) {
    const LayerState* ls = layer_state(layer);
    return ls ? static_cast<float>(ls->time / m_controller->layers()[layer].states[ls->state].length) : 0.0f;
}

bool Animator::is_in_transition(int layer) {
    const LayerState* ls = layer_state(layer);
    return ls && ls->from >= 0;
}

void Animator::play(std::string_view state, int layer) {
    if (!ensure_bound()) return;
    int s = layer >= 0 && layer < static_cast<int>(m_layers.size())
                ? m_controller->layers()[layer].find_state(state)
                : -1;
    if (s < 0) {
        Log::warn("animator on " + node().path() + ": controller \"" + m_controller->name() +
                  "\" has no state \"" + std::string(state) + "\" on layer " + std::to_string(layer));
        return;
    }
    // Zero blend also ends any fade in progress on the layer.
    enter(layer, s, 0.0f);
}

void Animator::apply_pose() {
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const LayerState& ls = m_layers[i];
        // Weight of the current state against the one fading out: 0.1 s into a 0.4 s blend gives
        // 0.25. Without a fade it is 1.
        float w = ls.from >= 0 && ls.blend > 0 ? std::min(1.0f, ls.blend_elapsed / ls.blend) : 1.0f;
        m_binding.apply(static_cast<int>(i), ls.state, ls.time, ls.from, ls.from_time, w);
    }
}

void Animator::update(float dt) {
    if (!ensure_bound()) return;
    double step = static_cast<double>(dt) * speed;
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        LayerState& ls = m_layers[i];
        ls.time += step;
        if (ls.from >= 0) {
            ls.from_time += step;
            ls.blend_elapsed += static_cast<float>(step);
            // A finished fade is closed before transitions are checked, so one firing now can open
            // a new fade without being overwritten.
            if (ls.blend_elapsed >= ls.blend) ls.from = -1;
        }
        step_transition(static_cast<int>(i));
    }
    // Transitions were just checked for every layer, so a query later this frame must not take a
    // second one.
    m_dirty = false;
    apply_pose();
}

void Animator::update_all(float dt) {
    ActiveList<Animator>::each([dt](Animator& a) { a.update(dt); });
}

void Animator::on_enable() {
    ActiveList<Animator>::add(this);
}
void Animator::on_disable() {
    ActiveList<Animator>::remove(this);
}

BUSWAY_REGISTER(Animator) {
    type.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

} // namespace engine
