#pragma once

#include "engine/core/component.h"
#include "engine/vehicle/chase_camera.h"

namespace game {

/// The driver's eye in the cab, one of the bus's camera positions. While it is shown (the
/// camera button reaches it) the chase camera that follows this bus sits here in its cab
/// mode, looking the way this node looks; hiding it gives the chase camera its last mode back.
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
};

} // namespace game
