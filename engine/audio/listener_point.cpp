/*
 * Copies its node's world position and right vector to the shared AudioListener, on enabling and
 * again in each late frame.
 */
#include "engine/audio/listener_point.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"

namespace engine {

BUSWAY_REGISTER(ListenerPoint) {}

void ListenerPoint::on_enable() { AudioListener::set_pose(node().world_position(), node().right()); }

void ListenerPoint::on_late_frame() { AudioListener::set_pose(node().world_position(), node().right()); }

} // namespace engine
