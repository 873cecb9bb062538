/*
 * Swaps which camera nodes are active and re-aims the follow camera. SetDefaultCam has to supply
 * the bus's holder first, since the door cut and the camera button find their nodes in it by child
 * index. SetDoorCam and ResetCamPosition are a pair that trades the chase rig for child 0, while
 * CamBtnClick moves camnum on and shows either the fixed view or the follow camera.
 */
#include "game/cab/camera_controller.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace game {

namespace {

void show(engine::Node* node, bool on) {
    if (node) node->set_active(on);
}

// The scale is set outright, not multiplied, so repeated presses do not shrink the button further.
void press_scale(engine::Node* button, float scale) {
    if (button) button->set_local_scale(glm::vec3(scale));
}

} // namespace

void CameraController::SetDefaultCam(engine::Node* obj) {
    if (!obj) {
        engine::Log::error(
            "CameraController: SetDefaultCam was given no bus; the camera positions stay as they were");
        return;
    }
    engine::Node* holder = obj->find_child("campos");
    if (!holder) engine::Log::error("CameraController: the bus " + obj->path() + " has no \"campos\" child");
    // Assigned even when the lookup failed: a null holder drops the previous bus's positions, and
    // CamBtnClick then does nothing.
    campositions = holder;
}

void CameraController::show_chase(bool on) {
    engine::ChaseCamera* chase = chaseCam.get();
    if (!chase) return;
    show(&chase->node(), on);
    // The rig may move a camera node of its own elsewhere in the scene: it goes with it.
    show(chase->camera_node.get(), on);
}

void CameraController::place_door_camera(engine::Node& door) {
    // The rest position is read only when the door node changes, before this method has moved it.
    // Read on a later cut, it could be a spot already pulled in.
    if (m_door.get() != &door) {
        m_door = &door;
        m_door_rest = door.local_position();
    }
    // Back to rest first, so the view is tested from the laid-out spot and the camera can move out
    // again once no wall blocks it.
    door.set_local_position(m_door_rest);
    const engine::Node* bus = watched(door);
    // It watches the door side of the bus from the kerb: seen from the middle of the bus.
    const glm::vec3 from = bus->world_position() + bus->up() * 1.6f;
    door.set_world_position(engine::Physics::clear_view(from, door.world_position(), bus));
}

void CameraController::SetDoorCam() {
    show_chase(false);
    engine::Node* door = campositions ? campositions->child(0) : nullptr;
    if (!door) return;
    place_door_camera(*door);
    show(door, true);
}

void CameraController::ShakeCamera(float strength) {
    if (engine::ChaseCamera* chase = chaseCam.get()) chase->Shake(strength);
}

void CameraController::ResetCamPosition() {
    show_chase(true);
    // Hiding the rig remembered its mode; the return puts that mode back.
    if (engine::ChaseCamera* chase = chaseCam.get()) chase->ReturnToLastMode();
    if (campositions) show(campositions->child(0), false);
}

void CameraController::CamPosForPassengers(engine::Node* obj) {
    if (smooth) smooth->target = obj;
}

void CameraController::CamBtnClick() {
    engine::Node* holder = campositions.get();
    if (!holder || holder->child_count() == 0) return;
    const int last = static_cast<int>(holder->child_count()) - 1;
    // With four positions last is 3: camnum 2 goes to 3, and 3 wraps to 0. A camnum kept from a
    // bus with more positions also falls back to 0.
    camnum = camnum < last ? camnum + 1 : 0;
    engine::Node* fixed_view = holder->child(1);
    if (camnum == 1) {
        if (smooth) show(&smooth->node(), false);
        show(fixed_view, true);
        return;
    }
    show(fixed_view, false);
    if (SmoothFollow1* follow = smooth.get()) {
        follow->distance = 7;
        follow->height = 3;
        show(&follow->node(), true);
        follow->target = holder->child(static_cast<std::size_t>(camnum));
    }
}

void CameraController::cambtnpressed(engine::Node* obj) {
    press_scale(obj, 0.8f);
}
void CameraController::cambtnUnpressed(engine::Node* obj) {
    press_scale(obj, 1.0f);
}

BUSWAY_REGISTER(CameraController) {
    type.field("smooth", &CameraController::smooth)
        .field("camnum", &CameraController::camnum)
        .field("campositions", &CameraController::campositions)
        .field("chaseCam", &CameraController::chaseCam)
        .op("SetDefaultCam", &CameraController::SetDefaultCam)
        .op("SetDoorCam", &CameraController::SetDoorCam)
        .op("ResetCamPosition", &CameraController::ResetCamPosition)
        .op("CamPosForPassengers", &CameraController::CamPosForPassengers)
        .op("CamBtnClick", &CameraController::CamBtnClick)
        .op("cambtnpressed", &CameraController::cambtnpressed)
        .op("cambtnUnpressed", &CameraController::cambtnUnpressed)
        .op("ShakeCamera", &CameraController::ShakeCamera);
}

} // namespace game
