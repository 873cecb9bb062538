#pragma once

#include "engine/core/component.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/smooth_follow1.h"

namespace game {

/// The gameplay camera cuts: to the bus's door camera while passengers board or leave and
/// back to the chase camera (the door camera comes in before a wall that stands in its
/// way), and the camera button that steps through the bus's camera
/// positions ("campos": 0 the door camera, 1 a fixed view, the rest points to follow).
class CameraController : public engine::Component {
    BUSWAY_COMPONENT(CameraController)
public:
    engine::Ref<SmoothFollow1> smooth;
    /// The camera position shown now; kept across presses and cuts.
    int camnum = 0;
    /// The current bus's "campos" holder.
    engine::Ref<engine::Node> campositions;
    engine::Ref<engine::ChaseCamera> chaseCam;

    /// Takes the camera positions of `obj`, a bus (at placement and by the bay handler).
    void SetDefaultCam(engine::Node* obj);
    /// The station cut: the chase camera out, the door camera in.
    void SetDoorCam();
    /// Back to the driver: the chase camera in its mode from before the cut, the door camera out.
    void ResetCamPosition();
    /// Points the follow camera at `obj`.
    void CamPosForPassengers(engine::Node* obj);
    /// The camera button: the next camera position.
    void CamBtnClick();
    void cambtnpressed(engine::Node* obj);
    void cambtnUnpressed(engine::Node* obj);

    /// Shakes the chase camera a little (a knock).
    void ShakeCamera(float strength);

private:
    void show_chase(bool on);
    /// The door camera where it is laid out, or nearer the bus when a wall stands in the way.
    void place_door_camera(engine::Node& door);

    engine::Ref<engine::Node> m_door;
    glm::vec3 m_door_rest{0.0f};
};

} // namespace game
