#pragma once

#include <vector>

#include "engine/core/component.h"

namespace game {

/// A follow camera: it stays `distance` behind its target and `height` above it, easing
/// its heading and height toward the target's, and looks at it; where a wall stands in
/// the way it comes in before it. The camera button steps it through a list of views.
class SmoothFollow1 : public engine::Component {
    BUSWAY_COMPONENT(SmoothFollow1)
public:
    /// What the camera follows; without one the camera stays where it is.
    engine::Ref<engine::Node> target;
    float distance = 15;
    float height = 5;
    /// Per second: how fast the height and the heading catch up.
    float heightDamping = 3;
    float rotationDamping = 3;
    /// A switch to the next view waits for the next frame.
    bool cameraSwitch = false;
    std::vector<engine::Ref<engine::Node>> cameraSwitchView;
    /// The view of cameraSwitchView followed now.
    int Switch = 0;

    /// Asks for the next view of cameraSwitchView.
    void CamBtn() { cameraSwitch = true; }

    void on_late_frame() override;
};

/// What a camera watching `point` keeps in view: the body it is part of (the nearest node up
/// from it with a rigid body, the bus), or the point itself.
const engine::Node* watched(const engine::Node& point);

/// `from` moved toward `to` by the part `t` (0..1) of the way, along the shorter arc; degrees.
float lerp_angle(float from, float to, float t);

} // namespace game
