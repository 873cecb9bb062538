#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

/// A dial on the bus that reads the bus's rigid body 20 times a second: the needle turns
/// one degree clockwise per km/h and the text shows whole km/h.
class SpeedoMeterWorking : public engine::Component {
    BUSWAY_COMPONENT(SpeedoMeterWorking)
public:
    engine::Ref<engine::ui::Image> needleSprite;
    float kph = 0; ///< last reading, km/h
    engine::Ref<engine::ui::Text> sppedText;
    int speed = 0; ///< the shown value

    /// Takes one reading now.
    void read();
    void on_start() override;

private:
    engine::Routine Reading();
};

/// The cab's dashboard: speed and engine-speed needles from the bus's controller, the
/// wipers, and the switch between the plain driver and the animated arms.
class HR_ExtraComponentHandling : public engine::Component {
    BUSWAY_COMPONENT(HR_ExtraComponentHandling)
public:
    engine::Ref<engine::Node> needleSprite;
    engine::Ref<engine::Node> rpmNeedleSprite;
    engine::Ref<engine::VehicleController> playerHandler; ///< found at start, here or above
    bool isWiperActive = false;
    std::vector<engine::Ref<engine::Node>> wipers; ///< each with an Animator that has "wiperactive"
    float KMHNeedleRotation = 0;
    float RPMNeedleRotation = 0;
    engine::Ref<engine::Node> hands;
    engine::Ref<engine::Node> Driver;

    /// The last one to wake or start.
    static inline engine::Ref<HR_ExtraComponentHandling> instance;
    /// The shared one; with none set, the first found in the scene becomes it.
    static HR_ExtraComponentHandling* Instance();

    /// True shows the plain driver, false the animated arms.
    void SetDriver(bool isDriver);
    /// Flips every wiper's animation whatever the argument: the cab button toggles them.
    void ActivateWiper(bool isActivate);
    /// Points the needles for an engine speed (rpm) and a road speed (km/h, shown in the
    /// game's speed unit); on_frame feeds them from the controller.
    void set_needles(float rpm, float kmh);

    void on_wake() override;
    void on_start() override;
    void on_frame() override;
};

/// Spins a wheel about its own x axis by a fixed amount every frame.
class rotateTyres : public engine::Component {
    BUSWAY_COMPONENT(rotateTyres)
public:
    float speed = 50.0f; ///< degrees per frame
    void on_frame() override;
};

/// Spins a pickup about its own z axis; it stands still while the game is paused.
class RotateCoin : public engine::Component {
    BUSWAY_COMPONENT(RotateCoin)
public:
    float rotationvalue = 0; ///< degrees per frame at normal game speed
    void on_frame() override;
};

} // namespace game
