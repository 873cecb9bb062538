#pragma once

#include "engine/core/engine.h"

namespace engine {

/// Advances every enabled Animator and ClipPlayer by the frame's game time in the animate
/// turn, then, once every on_ik_pass hook has set its goals, applies the hand IK. Registered
/// as "anim" (order 300); tests add it by hand.
class AnimationSubsystem : public Subsystem {
public:
    void animate() override;
    /// The engine's turn after the IK hooks; anim runs it before the renderer's draws.
    void render() override;
};

} // namespace engine
