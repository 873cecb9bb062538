/*
 * Puts the chase camera that follows a bus into its cab mode while this component is enabled, and
 * takes it out again afterwards. Enabling checks the stored camera against the bus found above
 * this node, searches the scene if the two do not match, then records the camera's mode and
 * changes it. Disabling depends on that recorded mode and on the camera's cab_view still naming
 * this node.
 */
#include "game/cab/cab_view.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

namespace {

// Searches depth first, a node before its children; the first camera whose target is exactly `bus`
// wins.
engine::ChaseCamera* chase_following(engine::Node& node, const engine::Node* bus) {
    for (engine::ChaseCamera* cam : node.get_components<engine::ChaseCamera>())
        if (cam->target.get() == bus) return cam;
    for (std::size_t i = 0; i < node.child_count(); ++i)
        if (engine::ChaseCamera* cam = chase_following(*node.child(i), bus)) return cam;
    return nullptr;
}

} // namespace

engine::Node* CabView::bus() const {
    for (engine::Node* n = node().parent(); n; n = n->parent())
        if (n->get_component<engine::VehicleController>()) return n;
    return nullptr;
}

engine::ChaseCamera* CabView::find_chase() const {
    const engine::Node* b = bus();
    if (!b) return nullptr;
    engine::Scene& scene = engine::Scene::current();
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        engine::Node* root = scene.root(i);
        if (root->is_destroy_pending()) continue;
        if (engine::ChaseCamera* cam = chase_following(*root, b)) return cam;
    }
    return nullptr;
}

void CabView::on_enable() {
    // The chase camera may have moved on to another bus since the last time.
    engine::ChaseCamera* cam = chase.get();
    if (!cam || cam->target.get() != bus()) cam = find_chase();
    chase = cam;
    if (!cam) {
        engine::Log::warn("CabView: no chase camera follows " + (bus() ? bus()->path() : node().path()) +
                          "; the cab view stays empty");
        return;
    }
    cam->cab_view = &node();
    // A camera already in cab mode leaves the earlier record alone: recording Cab would make
    // on_disable put the cab back.
    if (cam->current() != engine::ChaseMode::Cab) m_mode_before = static_cast<int>(cam->current());
    cam->SetMode(static_cast<int>(engine::ChaseMode::Cab));
}

void CabView::on_disable() {
    engine::ChaseCamera* cam = chase.get();
    // Another cab view may have claimed the camera since; its mode is then not this view's to
    // restore.
    if (!cam || cam->cab_view.get() != &node()) return;
    if (cam->current() == engine::ChaseMode::Cab) cam->SetMode(m_mode_before);
}

BUSWAY_REGISTER(CabView) {
    type.field("chase", &CabView::chase);
}

} // namespace game
