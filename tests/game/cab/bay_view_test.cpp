// Every bay of every level shows the player where to stop: its painted box is the bay (the
// corners the bus must cover lie inside it, and it is not much longer than the longest bus),
// and the sign at its end is in the chase camera's view, with nothing solid between, both as
// the bus comes in and once it stands in the bay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/camera_controller.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"
#include "support/gameplay_fixture.h"

namespace {

/// A rectangle on the ground in a bay's own frame: x across (right +), z along (the bus faces -z).
struct Box {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    bool holds(const Box& o) const { return o.x0 >= x0 - 1e-3f && o.x1 <= x1 + 1e-3f && o.z0 >= z0 - 1e-3f && o.z1 <= z1 + 1e-3f; }
};

glm::vec3 in_bay(const engine::Node& bay, const glm::vec3& world) {
    return glm::inverse(bay.world_rotation()) * (world - bay.world_position());
}

/// The ground a painted line or a corner trigger covers, in the bay's frame.
Box footprint(const engine::Node& bay, const engine::Node& part, glm::vec3 size) {
    const glm::vec3 c = in_bay(bay, part.world_position());
    size *= part.local_scale();
    return {c.x - size.x / 2, c.x + size.x / 2, c.z - size.z / 2, c.z + size.z / 2};
}

/// The longest and widest of the buses a player can drive, from their chassis boxes.
glm::vec2 largest_bus() {
    glm::vec2 out{0.0f};
    for (const char* name : {"Bus", "Coach", "SchoolBus", "DoubleDecker"}) {
        engine::Node* bus = engine::Templates::instantiate(name);
        if (!bus) continue;
        float front = 1e9f, back = -1e9f;
        for (auto* box : bus->get_components<engine::BoxCollider>()) {
            if (box->is_trigger) continue;
            out.x = std::max(out.x, box->size.x);
            front = std::min(front, box->center.z - box->size.z / 2);
            back = std::max(back, box->center.z + box->size.z / 2);
        }
        out.y = std::max(out.y, back - front);
        engine::destroy(bus);
    }
    return out;
}

class BayView : public test::GameplayTest {};

TEST_F(BayView, EveryBayPaintsItsOwnSizeAndShowsItsEndToTheChaseCamera) {
    std::vector<std::string> problems;
    int bays_seen = 0;
    const glm::vec2 largest = largest_bus();
    ASSERT_GT(largest.y, 8.0f);
    for (int mode : {1, 2}) {
        for (int level = 1; level <= 10; ++level) {
            ASSERT_TRUE(load_level(mode, level)) << mode << ":" << level;
            engine::Scene& scene = engine::Scene::current();
            engine::Node* bus = engine::Scene::find_with_tag("Player");
            engine::Node* root = game::played_level_root();
            auto* cams = scene.find_path("/Cameras")->get_component<game::CameraController>();
            ASSERT_TRUE(bus && root && cams);
            engine::ChaseCamera* chase = cams->chaseCam.get();
            ASSERT_TRUE(chase && chase->camera_node);
            auto* lens = chase->camera_node->get_component<engine::Camera>();
            ASSERT_TRUE(lens);
            if (auto* body = bus->get_component<engine::RigidBody>()) body->is_kinematic = true;
            engine::Node* bays = root->find_child("Bays");
            ASSERT_TRUE(bays);
            const std::string where = std::string(mode == 1 ? "easy " : "challenge ") + std::to_string(level) + " ";

            for (std::size_t i = 0; i < bays->child_count(); ++i) {
                engine::Node* bay = bays->child(i);
                if (!bay->active_self()) bay->set_active(true);
                frames(1);
                ++bays_seen;
                const std::string here = where + bay->name() + ": ";
                engine::Node* marks = bay->find_child("Markers");
                engine::Node* corners = bay->find_child("Corners");
                ASSERT_TRUE(marks && corners) << here;

                // The box: the outer edges of its four lines.
                Box paint;
                for (const char* line : {"LineLeft", "LineRight", "LineRear", "LineEnd"}) {
                    engine::Node* n = marks->find_child(line);
                    if (!n) {
                        problems.push_back(here + "no " + line);
                        continue;
                    }
                    Box b = footprint(*bay, *n, glm::vec3(1.0f));
                    paint.x0 = std::min(paint.x0, b.x0);
                    paint.z0 = std::min(paint.z0, b.z0);
                    paint.z1 = std::max(paint.z1, b.z1);
                    if (std::string(line) != "LineEnd") paint.x1 = std::max(paint.x1, b.x1); // the bar runs on to the kerb
                }
                char size[96];
                std::snprintf(size, sizeof size, "the box is %.1f m by %.1f m", paint.z1 - paint.z0, paint.x1 - paint.x0);
                if (paint.z1 - paint.z0 < largest.y || paint.z1 - paint.z0 > largest.y + 1.5f)
                    problems.push_back(here + size + ", not the size of a bay for the longest bus");
                if (paint.x1 - paint.x0 < largest.x || paint.x1 - paint.x0 > 3.6f)
                    problems.push_back(here + size + ", not a bus's width within a lane");
                for (std::size_t k = 0; k < corners->child_count(); ++k) {
                    engine::Node* corner = corners->child(k);
                    auto* box = corner->get_component<engine::BoxCollider>();
                    if (box && !paint.holds(footprint(*bay, *corner, box->size)))
                        problems.push_back(here + corner->name() + " lies outside the painted box");
                }

                // The sign at the end, from the chase camera: as the bus comes in, and parked.
                engine::Node* sign = marks->find_child("StopSign");
                if (!sign) {
                    problems.push_back(here + "no StopSign");
                    continue;
                }
                for (float short_of : {12.0f, 0.0f}) {
                    bus->set_world_rotation(bay->world_rotation());
                    bus->set_world_position(bay->world_position() - bay->forward() * short_of + glm::vec3(0, 0.3f, 0));
                    chase->SetMode(static_cast<int>(engine::ChaseMode::Behind));
                    frames(2);
                    chase->Snap();
                    const glm::vec3 eye = chase->camera_node->world_position();
                    const glm::vec3 target = sign->world_position();
                    char at[64];
                    std::snprintf(at, sizeof at, " (%.0f m short of the bay)", short_of);
                    if (auto hit = engine::Physics::first_solid_between(eye, target, bay); hit && hit->node)
                        problems.push_back(here + "the stop sign is hidden by " + hit->node->path() + at);
                    // In the picture: within the vertical field of view and a 16:9 frame's width.
                    const glm::vec3 v = glm::inverse(chase->camera_node->world_rotation()) * (target - eye);
                    const float half_v = glm::radians(lens->fov / 2);
                    const float half_h = std::atan(std::tan(half_v) * 16.0f / 9.0f);
                    if (v.z >= 0 || std::abs(std::atan2(v.y, -v.z)) > half_v || std::abs(std::atan2(v.x, -v.z)) > half_h)
                        problems.push_back(here + "the stop sign is out of the chase camera's picture" + at);
                }
            }
        }
    }
    EXPECT_EQ(bays_seen, 40);
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all;
}

} // namespace
