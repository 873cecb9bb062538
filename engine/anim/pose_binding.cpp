/*
 * Turns a controller's tracks into live writes on a node tree. Binding resolves tracks to
 * channels, one for each distinct property, and stores in each channel the value the property had
 * at that moment. Each layer then gets a table telling which track of a state drives which
 * channel. Applying a layer looks up that table, samples one or two states at their times, blends
 * them and writes the result to the nodes. Layers above 0 start from what the nodes hold now, so
 * layers have to be applied from 0 upward.
 */
#include "engine/anim/pose_binding.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// Field tracks carry plain numbers: nothing for a resolver to look up.
class NoReferences : public FieldResolver {
public:
    Node* node(const std::string&) override { return nullptr; }
    Component* component(const std::string&, const TypeInfo*) override { return nullptr; }
    Node* self() override { return nullptr; }
};

} // namespace

void PoseBinding::clear() {
    m_controller = nullptr;
    m_channels.clear();
    m_layers.clear();
}

// Returns the index of the channel for the track's property, adding one if no earlier track used
// it. States and layers that key the same property thus share one channel and one rest value.
// Gives -1 and fills `error` when the node or component is missing.
int PoseBinding::channel_for(Node& root, const Track& track, std::string& error) {
    Node* node = track.node.empty() ? &root : root.find_path(track.node);
    if (!node) {
        error = track.where + ": no node \"" + track.node + "\" below " + root.path();
        return -1;
    }
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const Channel& c = m_channels[i];
        if (c.node.get() == node && c.target == track.target &&
            (c.target != TrackTarget::Field ||
             (c.component && c.component->type().name() == track.component && c.field->name == track.field)))
            return static_cast<int>(i);
    }
    Channel c;
    c.node = node;
    c.target = track.target;
    if (track.target == TrackTarget::Field) {
        Component* comp = node->find_component(track.component);
        if (!comp) {
            error = track.where + ": " + node->path() + " has no " + track.component + " component";
            return -1;
        }
        c.component = comp;
        c.field = comp->type().field(track.field);
    }
    // The target, node, component and field must be set before this, because read() goes through
    // them. The pose taken here is the base for relative keys and for what layer 0 falls back to,
    // so rebinding takes whatever pose the nodes hold then.
    read(c, c.rest);
    m_channels.push_back(c);
    return static_cast<int>(m_channels.size() - 1);
}

bool PoseBinding::bind(const AnimatorController& controller, Node& root, std::string& error) {
    clear();
    for (const AnimLayer& layer : controller.layers()) {
        LayerBinding lb;
        // Two passes are needed, as the width of the table is known only after all states are
        // walked. If state 0 keys channels 0 and 1, and state 1 keys 1 and 2, `lb.channels` is {0,
        // 1, 2} and the rows become {0, 1, -1} and {-1, 0, 1}.
        std::vector<std::vector<std::pair<int, int>>> keyed(layer.states.size()); // (channel, track)
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const auto& tracks = layer.states[s].tracks;
            for (std::size_t t = 0; t < tracks.size(); ++t) {
                int ch = channel_for(root, tracks[t], error);
                if (ch < 0) {
                    clear();
                    return false;
                }
                keyed[s].emplace_back(ch, static_cast<int>(t));
                if (std::find(lb.channels.begin(), lb.channels.end(), ch) == lb.channels.end())
                    lb.channels.push_back(ch);
            }
        }
        lb.state_track.assign(layer.states.size(), std::vector<int>(lb.channels.size(), -1));
        for (std::size_t s = 0; s < keyed.size(); ++s) {
            for (auto [ch, t] : keyed[s]) {
                auto k = std::find(lb.channels.begin(), lb.channels.end(), ch) - lb.channels.begin();
                // When one state keys the same channel twice, the later track wins.
                lb.state_track[s][k] = t;
            }
        }
        m_layers.push_back(std::move(lb));
    }
    // Set last, so bound() turns true only after every track was tied. It is a plain pointer: the
    // controller has to outlive this binding.
    m_controller = &controller;
    return true;
}

// Returns false and leaves `out` alone once the node or component is gone. A field whose value is
// not a number reads as 0.
bool PoseBinding::read(const Channel& c, Value& out) const {
    Node* node = c.node.get();
    if (!node) return false;
    switch (c.target) {
    case TrackTarget::Position:
        out.v = node->local_position();
        break;
    case TrackTarget::Rotation:
        out.q = node->local_rotation();
        break;
    case TrackTarget::Scale:
        out.v = node->local_scale();
        break;
    case TrackTarget::Field: {
        Component* comp = c.component.get();
        if (!comp) return false;
        json v;
        c.field->read(*comp, v);
        out.f = v.is_number() ? v.get<float>() : 0.0f;
        break;
    }
    }
    return true;
}

void PoseBinding::write(Channel& c, const Value& v) {
    Node* node = c.node.get();
    if (!node) return;
    switch (c.target) {
    case TrackTarget::Position:
        node->set_local_position(v.v);
        break;
    case TrackTarget::Rotation:
        node->set_local_rotation(v.q);
        break;
    case TrackTarget::Scale:
        node->set_local_scale(v.v);
        break;
    case TrackTarget::Field:
        if (Component* comp = c.component.get()) {
            NoReferences none;
            c.field->apply(*comp, json(v.f), none);
        }
        break;
    }
}

PoseBinding::Value PoseBinding::mix(TrackTarget target, const Value& a, const Value& b, float t) {
    Value out;
    switch (target) {
    case TrackTarget::Rotation:
        out.q = glm::normalize(glm::slerp(a.q, b.q, t));
        break;
    case TrackTarget::Field:
        out.f = a.f + (b.f - a.f) * t;
        break;
    default:
        out.v = glm::mix(a.v, b.v, t);
        break;
    }
    return out;
}

// Scale offsets multiply, so 1 means no change and a rest of 2 with a key of 1.5 gives 3. Rotation
// offsets go on the right of the rest rotation, which turns the node about its own rested axes.
PoseBinding::Value PoseBinding::offset(TrackTarget target, const Value& rest, const Value& by) {
    Value out = rest;
    switch (target) {
    case TrackTarget::Position:
        out.v = rest.v + by.v;
        break;
    case TrackTarget::Rotation:
        out.q = glm::normalize(rest.q * by.q);
        break;
    case TrackTarget::Scale:
        out.v = rest.v * by.v;
        break;
    case TrackTarget::Field:
        out.f = rest.f + by.f;
        break;
    }
    return out;
}

PoseBinding::Value PoseBinding::sample(const Channel& c, const AnimState& state, const Track& track,
                                       double time) const {
    // A loop wraps and a one-shot holds at its end. With length 2, time 5 samples at 1 when
    // looping and at 2 when not.
    double t = state.loop ? std::fmod(time, static_cast<double>(state.length))
                          : std::min(time, double(state.length));
    if (t < 0) t = 0;
    auto key = [&](std::size_t i) {
        Value v;
        if (c.target == TrackTarget::Rotation)
            v.q = track.rotations[i];
        else if (c.target == TrackTarget::Field)
            v.f = track.floats[i];
        else
            v.v = track.vectors[i];
        return track.relative ? offset(c.target, c.rest, v) : v;
    };
    const auto& times = track.times;
    // Before the first key and after the last, the nearest key holds.
    auto next = std::upper_bound(times.begin(), times.end(), static_cast<float>(t));
    if (next == times.begin()) return key(0);
    if (next == times.end()) return key(times.size() - 1);
    std::size_t i = static_cast<std::size_t>(next - times.begin());
    float span = times[i] - times[i - 1];
    float u = span > 0 ? static_cast<float>((t - times[i - 1]) / span) : 1.0f;
    return mix(c.target, key(i - 1), key(i), u);
}

// An unbound binding or a layer out of range is ignored, but `state` and `from` are not checked
// against the layer's states.
void PoseBinding::apply(int layer, int state, double time, int from, double from_time, float weight) {
    if (!m_controller || layer < 0 || layer >= static_cast<int>(m_layers.size())) return;
    const AnimLayer& al = m_controller->layers()[layer];
    LayerBinding& lb = m_layers[layer];
    bool fading = from >= 0 && weight < 1.0f;
    for (std::size_t k = 0; k < lb.channels.size(); ++k) {
        Channel& c = m_channels[lb.channels[k]];
        int to_track = lb.state_track[state][k];
        int from_track = fading ? lb.state_track[from][k] : -1;
        // Above layer 0 a layer only overrides what its states key.
        if (layer > 0 && to_track < 0 && from_track < 0) continue;
        // A state that does not key the channel contributes this base: the bind-time pose on layer
        // 0, the node's present value above it. Fading on layer 1 from a key of 4 to a state
        // without one, over a present value of 0, gives 3 at weight 0.25.
        Value base = c.rest;
        if (layer > 0 && !read(c, base)) continue;
        Value to =
            to_track >= 0 ? sample(c, al.states[state], al.states[state].tracks[to_track], time) : base;
        if (fading) {
            Value fr = from_track >= 0
                           ? sample(c, al.states[from], al.states[from].tracks[from_track], from_time)
                           : base;
            to = mix(c.target, fr, to, weight);
        }
        write(c, to);
    }
}

// The caller must keep the returned pointer for as long as it uses `binding`, which holds no
// ownership itself. An empty name gives nullptr with nothing logged.
std::shared_ptr<const AnimatorController> load_and_bind(const std::string& name, Node& root,
                                                        PoseBinding& binding) {
    binding.clear();
    auto controller = name.empty() ? nullptr : AnimatorController::load(name);
    if (!controller) return nullptr;
    std::string error;
    if (!binding.bind(*controller, root, error)) {
        Log::error(controller->file() + ": " + error);
        return nullptr;
    }
    return controller;
}

} // namespace engine
