#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/pose_binding.h"
#include "engine/core/component.h"

namespace engine {

/// A state machine of pose clips driven by bool parameters, from the controller file
/// assets/animators/<controller>.json. The animation subsystem advances it once a frame in
/// game time; the pose it writes is what the IK hooks then start from. With no usable
/// controller (none named, a broken file, a track whose node is missing) it logs once and
/// stays still: no states, parameters read false.
class Animator : public Component {
    BUSWAY_COMPONENT(Animator)
public:
    std::string controller; ///< controller file name, without folder or ".json"
    float speed = 1.0f;     ///< multiplies game time for this animator

    /// Sets a bool parameter; the state machine follows on its next update, and queries of
    /// the current state see the change at once. An unknown name is logged and ignored.
    void set_bool(std::string_view name, bool value);
    /// The parameter's value; false for an unknown name.
    bool get_bool(std::string_view name);
    bool has_parameter(std::string_view name);

    /// The current state of `layer`: its name ("" with no controller), how long it plays in
    /// game seconds at this animator's speed (0 with none), and how many of its lengths
    /// have played since it was entered.
    const std::string& current_state_name(int layer = 0);
    float current_state_length(int layer = 0);
    float normalized_time(int layer = 0);
    /// True while the layer cross-fades from its previous state.
    bool is_in_transition(int layer = 0);
    /// Jumps `layer` to the named state from its start; an unknown name is logged.
    void play(std::string_view state, int layer = 0);

    /// True when a controller is loaded and bound to the nodes below.
    bool is_ready();
    /// Binds again (after the controller name changed or nodes were added below).
    void rebind();
    /// Advances by `dt` game seconds: fires at most one transition per layer and writes
    /// the pose. Called by the animation subsystem for every enabled animator.
    void update(float dt);
    /// Every enabled animator, in the order they were enabled.
    static void update_all(float dt);

    void on_enable() override;
    void on_disable() override;

private:
    struct LayerState {
        int state = 0;
        double time = 0;
        int from = -1; ///< state being faded out, or -1
        double from_time = 0;
        float blend = 0;
        float blend_elapsed = 0;
    };

    bool ensure_bound();
    void settle();
    bool step_transition(int layer);
    void enter(int layer, int state, float blend);
    void apply_pose();
    const LayerState* layer_state(int layer);

    std::shared_ptr<const AnimatorController> m_controller;
    PoseBinding m_binding;
    std::vector<bool> m_values;
    std::vector<LayerState> m_layers;
    std::string m_bound_name;
    bool m_bind_tried = false;
    bool m_dirty = false; ///< parameters changed since transitions were last checked
};

} // namespace engine
