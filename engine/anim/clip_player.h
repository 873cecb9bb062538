#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/controller.h"
#include "engine/anim/pose_binding.h"
#include "engine/core/component.h"

namespace engine {

/// Plays one named clip at a time on the nodes below it, with no state machine. The clips
/// are the states of the first layer of an animator controller file (its parameters and
/// transitions are not used). A looping clip plays until stopped; another ends after its
/// length, holding its last pose. Advanced by the animation subsystem in game time.
class ClipPlayer : public Component {
    BUSWAY_COMPONENT(ClipPlayer)
public:
    std::string clips; ///< controller file holding the clips
    std::string clip;  ///< the clip `play_on_start` plays
    bool play_on_start = false;

    /// Starts the named clip from its beginning; the clip already playing carries on
    /// undisturbed, so calling this every frame keeps one walk going. An unknown name is
    /// logged and returns false.
    bool play(const std::string& name);
    /// Plays `clip`, the player's own clip.
    bool play() { return play(clip); }
    /// Stops where it is; the pose stays.
    void stop();
    /// True while any clip plays, or while the one named plays.
    bool is_playing(std::string_view name = {}) const;
    /// The clip playing, or "".
    const std::string& playing() const;

    void update(float dt);
    static void update_all(float dt);

    void on_start() override;
    void on_enable() override;
    void on_disable() override;

    // Operations for scene bindings.
    void Play(const std::string& name) { play(name); }
    void Stop() { stop(); }

private:
    bool ensure_bound();

    std::shared_ptr<const AnimatorController> m_source;
    PoseBinding m_binding;
    std::string m_bound_name;
    bool m_bind_tried = false;
    int m_clip = -1;
    bool m_playing = false;
    double m_time = 0;
};

} // namespace engine
