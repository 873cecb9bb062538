/*
 * Stores what the on-screen buttons send in plain fields, without clamping, and runs two delayed
 * calls. The reverse button makes the player's body kinematic and reverseLate frees it; bikeReset
 * raises restartBike and resetInvoke lowers it. Each press cancels its own pending call before
 * scheduling a new one, so a timer from an earlier press cannot end a later one early.
 */
#include "game/level/control_hub.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace game {

namespace {

constexpr double hold_seconds = 1.5;
constexpr double reset_seconds = 0.15;

} // namespace

void controlHub::on_start() {
    is_resetBike = true;
    imageSwap = false;
}

void controlHub::acceleration(float race) {
    Vertical = race;
    engine::Log::info("butonPressed rCE");
}

void controlHub::takeTurn(float val) {
    engine::Log::info("butonPressed");
    Horizontal = val;
}

void controlHub::rearBrake(bool isbreak) {
    rearBrakeOn = isbreak;
}

// Without a tagged player or a rigid body the flag, the picture and the timer still change; only
// the hold is left out.
void controlHub::reverseButton() {
    if (engine::Node* player = engine::Scene::find_with_tag("Player")) {
        if (auto* body = player->get_component<engine::RigidBody>()) {
            body->is_kinematic = true;
            // Remembered so that the release acts on this body without searching for the tag
            // again.
            m_held = body;
        }
    }
    reverse = false;
    if (engine::ui::Image* picture = reverseImageButton.get())
        picture->texture = imageSwap ? upImage : downImage;
    // Flipped after the picture is chosen: from the start value false, the first press shows
    // downImage and the second upImage.
    imageSwap = !imageSwap;
    // A second press while the bus is held holds it for the full time again.
    cancel_call("reverseLate");
    // Presses at 0 s and 1 s therefore release the bus at 2.5 s.
    call_later("reverseLate", hold_seconds);
}

void controlHub::reverseLate() {
    reverse = true;
    // Set to false whatever the body's state was before the press.
    if (engine::RigidBody* body = m_held.get()) body->is_kinematic = false;
    m_held = {};
}

void controlHub::bikeReset(bool isReset) {
    restartBike = isReset;
    engine::Log::info("reset button");
    cancel_call("resetInvoke");
    call_later("resetInvoke", reset_seconds);
}

void controlHub::resetInvoke() {
    restartBike = false;
}

BUSWAY_REGISTER(controlHub) {
    type.field("Vertical", &controlHub::Vertical)
        .field("Horizontal", &controlHub::Horizontal)
        .field("rearBrakeOn", &controlHub::rearBrakeOn)
        .field("reverse", &controlHub::reverse)
        .field("restartBike", &controlHub::restartBike)
        .field("is_resetBike", &controlHub::is_resetBike)
        .field("isJump", &controlHub::isJump)
        .field("imageSwap", &controlHub::imageSwap)
        .field("reverseImageButton", &controlHub::reverseImageButton)
        .field("downImage", &controlHub::downImage)
        .field("upImage", &controlHub::upImage)
        .op("acceleration", &controlHub::acceleration)
        .op("takeTurn", &controlHub::takeTurn)
        .op("rearBrake", &controlHub::rearBrake)
        .op("reverseButton", &controlHub::reverseButton)
        .op("reverseLate", &controlHub::reverseLate)
        .op("bikeReset", &controlHub::bikeReset)
        .op("resetInvoke", &controlHub::resetInvoke)
        .op("jumpButton", &controlHub::jumpButton);
}

} // namespace game
