#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"

namespace game {

/// A second, small button relay: it records what its buttons were pressed with, and its
/// reverse button holds the player's bus still for a moment.
class controlHub : public engine::Component {
    BUSWAY_COMPONENT(controlHub)
public:
    float Vertical = 0;
    float Horizontal = 0;
    bool rearBrakeOn = false;
    /// False while the reverse button holds the bus.
    bool reverse = false;
    bool restartBike = false;
    bool is_resetBike = false;
    bool isJump = false;
    /// Which of the two pictures the reverse button shows: set after a swap to downImage.
    bool imageSwap = false;
    engine::Ref<engine::ui::Image> reverseImageButton;
    /// Texture names of the reverse button's two faces.
    std::string downImage;
    std::string upImage;

    void on_start() override;

    void acceleration(float race);
    void takeTurn(float val);
    void rearBrake(bool isbreak);
    /// Holds the "Player" bus for 1.5 s (kinematic) and swaps the button's picture.
    void reverseButton();
    /// The end of the hold: the bus is back under physics.
    void reverseLate();
    void bikeReset(bool isReset);
    void resetInvoke();
    void jumpButton() { isJump = true; }

private:
    /// The body held by the reverse button, released by reverseLate.
    engine::Ref<engine::RigidBody> m_held;
};

} // namespace game
