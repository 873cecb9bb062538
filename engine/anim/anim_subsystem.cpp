/*
 * Splits each frame's animation work over two engine turns and adds the subsystem's factory to the
 * registry during static initialisation.
 */
#include "engine/anim/anim_subsystem.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/hand_ik.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"

namespace engine {

void AnimationSubsystem::animate() {
    float dt = Time::delta();
    // Both kinds advance by the one step read above.
    Animator::update_all(dt);
    ClipPlayer::update_all(dt);
}

void AnimationSubsystem::render() {
    HandIK::solve_all();
}

namespace {
[[maybe_unused]] const bool registered = SubsystemRegistry::add(
    "anim", SubsystemOrder::Animation, [](Engine&, const RunMode&) { return std::make_unique<AnimationSubsystem>(); });
}

} // namespace engine
