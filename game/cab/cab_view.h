#pragma once

#include "engine/core/component.h"
#include "engine/vehicle/chase_camera.h"

namespace game {

/// The driver's eye in the cab, one of the bus's camera positions. While it is shown (the
/// camera button reaches it) the chase camera that follows this bus sits here in its cab
/// mode, looking the way this node looks; hiding it gives the chase camera back the mode it
/// had before.
class CabView : public engine::Component {
    BUSWAY_COMPONENT(CabView)
public:
    /// The chase camera following this bus; found when the view is shown.
    engine::Ref<engine::ChaseCamera> chase;

    /// The bus this view belongs to: the nearest node above with a vehicle controller.
    engine::Node* bus() const;

    void on_enable() override;
    void on_disable() override;

private:
    engine::ChaseCamera* find_chase() const;

    /// The chase camera's mode when the cab view was shown. Kept here rather than read
    /// from the camera's last mode, which a station cut in the cab overwrites with the cab.
    int m_mode_before = 0;
};

} // namespace game
