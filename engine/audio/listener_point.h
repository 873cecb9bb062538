#pragma once

#include "engine/core/component.h"

namespace engine {

/// Where the player hears the scene from: while active, it moves the listener to its node
/// every frame (positional sources are heard from there). With several, the last to run wins.
class ListenerPoint : public Component {
    BUSWAY_COMPONENT(ListenerPoint)
public:
    void on_enable() override;
    void on_late_frame() override;
};

} // namespace engine
