#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/controller.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class Node;
struct FieldInfo;

/// A controller's tracks tied to the nodes (and components) below one animated node: each
/// distinct animated property becomes one channel, with the value it had at bind time.
/// Owned by the Animator or ClipPlayer that bound it; holds handles, so a node destroyed
/// under it is simply no longer written.
class PoseBinding {
public:
    /// Ties every track of `controller` to nodes below `root`. On a track whose node or
    /// component is missing, sets `error` (naming the track) and binds nothing.
    bool bind(const AnimatorController& controller, Node& root, std::string& error);
    void clear();
    bool bound() const { return m_controller != nullptr; }

    /// Writes the pose of `layer`: state `state` at `time` seconds, cross-faded from state
    /// `from` at `from_time` by `weight` (1: all of `state`; `from` -1: no cross-fade).
    void apply(int layer, int state, double time, int from, double from_time, float weight);

private:
    struct Value {
        glm::vec3 v{0.0f};
        glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
        float f = 0.0f;
    };
    struct Channel {
        Ref<Node> node;
        TrackTarget target = TrackTarget::Position;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        Value rest;
    };
    struct LayerBinding {
        std::vector<int> channels;                 ///< every channel a state of the layer keys
        std::vector<std::vector<int>> state_track; ///< [state][k]: track keying channels[k], or -1
    };

    int channel_for(Node& node, const Track& track, std::string& error);
    bool read(const Channel& c, Value& out) const;
    void write(Channel& c, const Value& v);
    Value sample(const Channel& c, const AnimState& state, const Track& track, double time) const;
    static Value mix(TrackTarget target, const Value& a, const Value& b, float t);
    static Value offset(TrackTarget target, const Value& rest, const Value& by);

    const AnimatorController* m_controller = nullptr;
    std::vector<Channel> m_channels;
    std::vector<LayerBinding> m_layers;
};

/// Loads the controller `name` and binds its tracks below `root` into `binding`; on any
/// problem logs it once and returns nullptr, leaving `binding` empty.
std::shared_ptr<const AnimatorController> load_and_bind(const std::string& name, Node& root,
                                                        PoseBinding& binding);

} // namespace engine
