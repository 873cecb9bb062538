/*
 * Drives the moving parts of a bus cab and two simple spinners. SpeedoMeterWorking samples a rigid
 * body from a timed routine, whereas HR_ExtraComponentHandling takes engine and road speed from a
 * vehicle controller each frame and passes them to set_needles. The latter also keeps a shared
 * static instance, through which scene-level buttons reach the cab of the current bus. The
 * registrations at the end expose fields and operations by name.
 */
#include "game/cab/cab_instruments.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"

namespace game {

namespace {

// Keeps the needle's x and y angles and points it at `angle` degrees clockwise.
void point_needle(engine::Node& needle, float angle) {
    glm::vec3 e = needle.local_euler_degrees();
    // Only z is replaced, so a tilted dial keeps its tilt. The minus sign makes a positive angle
    // turn clockwise.
    e.z = -angle;
    needle.set_local_euler_degrees(e);
}

} // namespace

void SpeedoMeterWorking::on_start() { start_routine(Reading()); }

// The wait comes first, so the first reading is taken 0.05 s after the start; call read() for an
// immediate one.
engine::Routine SpeedoMeterWorking::Reading() {
    for (;;) {
        co_await engine::wait_seconds(0.05f);
        read();
    }
}

// Uses the length of the velocity, so reversing and sideways motion also read as positive. 10 m/s
// becomes 36 km/h and a needle at -36 degrees; the text drops the fraction, so 36.9 shows as 36.
// Without a rigid body the reading is 0.
void SpeedoMeterWorking::read() {
    auto* body = get_component<engine::RigidBody>();
    kph = body ? glm::length(body->velocity()) * 3.6f : 0.0f;
    if (needleSprite) needleSprite->node().set_local_euler_degrees({0, 0, -kph});
    speed = static_cast<int>(kph);
    if (sppedText) sppedText->set_text(std::to_string(speed));
}

HR_ExtraComponentHandling* HR_ExtraComponentHandling::Instance() {
    // A cab waiting to be destroyed still exists but must not be handed out, so the search below
    // looks for a replacement.
    if (auto* it = instance.get(); it && !it->is_destroy_pending()) return it;
    engine::Scene& scene = engine::Scene::current();
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        engine::Node* root = scene.root(i);
        // A root marked for destruction can still be listed in the scene, and its cab would be
        // just as short-lived.
        if (root->is_destroy_pending()) continue;
        if (auto* it = root->get_component_in_children<HR_ExtraComponentHandling>()) {
            instance = it;
            return it;
        }
    }
    return nullptr;
}

void HR_ExtraComponentHandling::on_wake() { instance = this; }

// Claims the shared instance again, so with several cabs the last to start wins over one that
// merely woke later. A playerHandler that is already set is kept; otherwise the nearest controller
// at or above this node is taken.
void HR_ExtraComponentHandling::on_start() {
    instance = this;
    // The dashboard may sit in a cab model under the bus rather than on the bus itself.
    for (engine::Node* n = &node(); n && !playerHandler; n = n->parent())
        playerHandler = n->get_component<engine::VehicleController>();
}

void HR_ExtraComponentHandling::SetDriver(bool isDriver) {
    if (Driver) Driver->set_active(isDriver);
    if (hands) hands->set_active(!isDriver);
}

// The argument is only recorded in isWiperActive. Each wiper inverts its own flag, so wipers that
// are out of step stay out of step. A caller that wants a definite state must read the flags
// first, as CabControls::on_frame does.
void HR_ExtraComponentHandling::ActivateWiper(bool isActivate) {
    isWiperActive = isActivate;
    for (auto& wiper : wipers) {
        if (!wiper) continue;
        if (auto* anim = wiper->get_component<engine::Animator>())
            anim->set_bool("wiperactive", !anim->get_bool("wiperactive"));
    }
}

void HR_ExtraComponentHandling::on_frame() {
    if (playerHandler) set_needles(playerHandler->engine_rpm(), playerHandler->speed_kmh());
}

void HR_ExtraComponentHandling::set_needles(float rpm, float kmh) {
    if (rpmNeedleSprite) {
        // One degree per 50 rpm: 3000 rpm puts the needle at 60 degrees.
        RPMNeedleRotation = rpm / 50.0f;
        point_needle(*rpmNeedleSprite, RPMNeedleRotation);
    }
    if (needleSprite) {
        // The controller's speed is signed; a dial only reads its size, so reversing does
        // not swing the needle below zero.
        float angle = std::abs(kmh);
        // The dial turns one degree per displayed unit, so 100 km/h gives 100 degrees, or 62 in
        // mph. KMHNeedleRotation holds this converted angle, not the speed.
        if (engine::VehicleController::speed_unit() == engine::SpeedUnit::Mph) angle *= 0.62f;
        KMHNeedleRotation = angle;
        point_needle(*needleSprite, angle);
    }
}

void rotateTyres::on_frame() {
    engine::Node& n = node();
    // Multiplying on the right turns the wheel about its own axis, whatever its current
    // orientation. The step is per frame and ignores the time scale, unlike RotateCoin.
    n.set_local_rotation(n.local_rotation() * glm::angleAxis(glm::radians(speed), glm::vec3(1, 0, 0)));
}

void RotateCoin::on_frame() {
    engine::Node& n = node();
    // At scale 0 the step is 0, which holds the pickup still; at 0.5 it turns half as far per
    // frame.
    const float step = rotationvalue * engine::Time::scale();
    n.set_local_rotation(n.local_rotation() * glm::angleAxis(glm::radians(step), glm::vec3(0, 0, 1)));
}

BUSWAY_REGISTER(SpeedoMeterWorking) {
    type.field("needleSprite", &SpeedoMeterWorking::needleSprite)
        .field("kph", &SpeedoMeterWorking::kph)
        .field("sppedText", &SpeedoMeterWorking::sppedText)
        .field("speed", &SpeedoMeterWorking::speed);
}

BUSWAY_REGISTER(HR_ExtraComponentHandling) {
    type.field("needleSprite", &HR_ExtraComponentHandling::needleSprite)
        .field("rpmNeedleSprite", &HR_ExtraComponentHandling::rpmNeedleSprite)
        .field("playerHandler", &HR_ExtraComponentHandling::playerHandler)
        .field("isWiperActive", &HR_ExtraComponentHandling::isWiperActive)
        .field("wipers", &HR_ExtraComponentHandling::wipers)
        .field("KMHNeedleRotation", &HR_ExtraComponentHandling::KMHNeedleRotation)
        .field("RPMNeedleRotation", &HR_ExtraComponentHandling::RPMNeedleRotation)
        .field("hands", &HR_ExtraComponentHandling::hands)
        .field("Driver", &HR_ExtraComponentHandling::Driver)
        .op("SetDriver", &HR_ExtraComponentHandling::SetDriver)
        .op("ActivateWiper", &HR_ExtraComponentHandling::ActivateWiper);
}

BUSWAY_REGISTER(rotateTyres) { type.field("speed", &rotateTyres::speed); }

BUSWAY_REGISTER(RotateCoin) { type.field("rotationvalue", &RotateCoin::rotationvalue); }

} // namespace game
