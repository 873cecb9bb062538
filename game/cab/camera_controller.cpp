/*
 * Cuts between the chase rig, the door camera and the other camera positions by switching nodes on
 * and off. The door cut and the camera button both work on the children of campositions; while
 * that is empty, the cut only hides the chase rig and the button does nothing. A button press
 * advances camnum and then shows the fixed view or retargets the follow camera, while the station
 * cuts leave camnum alone.
 */
#include "game/cab/camera_controller.h"

#include "engine/core/log.h"

namespace game {

namespace {

void show(engine::Node* node, bool on) {
    if (node) node->set_active(on);
}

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
    // A bus without the child clears the reference, so the previous bus's positions are no longer
    // used from here.
    campositions = holder;
}

void CameraController::show_chase(bool on) {
    engine::ChaseCamera* chase = chaseCam.get();
    if (!chase) return;
    show(&chase->node(), on);
    // The rig may move a camera node of its own elsewhere in the scene: it goes with it.
    show(chase->camera_node.get(), on);
}

void CameraController::SetDoorCam() {
    show_chase(false);
    if (campositions) show(campositions->child(0), true);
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
    // Wraps after the last position: with five children the presses give 1, 2, 3, 4, 0. A camnum
    // past the end, left from a bus with more positions, goes to 0 too.
    camnum = camnum < last ? camnum + 1 : 0;
    engine::Node* fixed_view = holder->child(1);
    if (camnum == 1) {
        if (smooth) show(&smooth->node(), false);
        show(fixed_view, true);
        return;
    }
    show(fixed_view, false);
    if (SmoothFollow1* follow = smooth.get()) {
        // Written again whenever a press selects a followed position, so values set elsewhere last
        // only until then.
        follow->distance = 7;
        follow->height = 3;
        show(&follow->node(), true);
        // Position 0 is followed like the others, although SetDoorCam also switches that same node
        // on.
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
        .op("cambtnUnpressed", &CameraController::cambtnUnpressed);
}

} // namespace game
