// Every camera the player can be shown, in every level, sees the bus: from the level's
// start and from each of its bays (where the door camera cuts in), the chase camera's
// views behind and above, the door camera and each position of the camera button stand
// where nothing solid lies between them and the bus, and not inside anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/camera_controller.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"
#include "support/gameplay_fixture.h"

namespace {

using test::GameplayTest;

class CameraPositions : public GameplayTest {
protected:
    /// "" when the camera at `eye` sees the bus's middle, else what stands in the way.
    static std::string blocked(const glm::vec3& eye, const engine::Node& bus) {
        const glm::vec3 middle = bus.world_position() + bus.up() * 1.5f;
        // Both ways: a camera inside a wall sees out of it, but the bus's ray goes in.
        for (auto hit : {engine::Physics::first_solid_between(eye, middle, &bus),
                         engine::Physics::first_solid_between(middle, eye, &bus)})
            if (hit && hit->node) return hit->node->path();
        return "";
    }

};

TEST_F(CameraPositions, FromEveryPositionOfEveryLevelTheBusIsInView) {
    std::vector<std::string> problems;
    int looked = 0;
    for (int mode : {1, 2}) {
        for (int level = 1; level <= 10; ++level) {
            ASSERT_TRUE(load_level(mode, level)) << mode << ":" << level;
            engine::Scene& scene = engine::Scene::current();
            engine::Node* bus = engine::Scene::find_with_tag("Player");
            engine::Node* root = game::played_level_root();
            auto* cams = scene.find_path("/Cameras")->get_component<game::CameraController>();
            ASSERT_TRUE(bus && root && cams) << mode << ":" << level;
            auto* chase = cams->chaseCam.get();
            ASSERT_TRUE(chase);
            if (auto* body = bus->get_component<engine::RigidBody>()) body->is_kinematic = true;

            // Where the player stands the bus: the start, then in each bay as it is served.
            struct Spot {
                std::string name;
                glm::vec3 at;
                glm::quat facing;
            };
            std::vector<Spot> spots{{"start", bus->world_position(), bus->world_rotation()}};
            if (engine::Node* bays = root->find_child("Bays"))
                for (std::size_t i = 0; i < bays->child_count(); ++i) {
                    engine::Node* bay = bays->child(i);
                    spots.push_back({bay->name(), bay->world_position() + glm::vec3(0, 0.3f, 0), bay->world_rotation()});
                }
            const std::string where = std::string(mode == 1 ? "easy " : "challenge ") + std::to_string(level) + " ";
            for (const Spot& spot : spots) {
                bus->set_world_position(spot.at);
                bus->set_world_rotation(spot.facing);
                frames(2);
                auto check = [&](const std::string& camera, const glm::vec3& eye) {
                    ++looked;
                    std::string wall = blocked(eye, *bus);
                    if (wall.empty()) return;
                    char at[80];
                    std::snprintf(at, sizeof at, " (camera at %.1f, %.1f, %.1f)", eye.x, eye.y, eye.z);
                    problems.push_back(where + spot.name + ", " + camera + ": " + wall + at);
                };
                for (engine::ChaseMode m : {engine::ChaseMode::Behind, engine::ChaseMode::High}) {
                    chase->SetMode(static_cast<int>(m));
                    chase->Snap();
                    check(m == engine::ChaseMode::Behind ? "chase behind" : "chase high",
                          chase->camera_node->world_position());
                }
                chase->SetMode(0);
                cams->SetDoorCam();
                check("door camera", cams->campositions->child(0)->world_position());
                cams->ResetCamPosition();
                // The camera button's follow positions: on each point after the cab view's,
                // then on the first (the cab view itself is inside the bus).
                const int last = static_cast<int>(cams->campositions->child_count()) - 1;
                std::vector<int> presses;
                for (int n = 2; n <= last; ++n) presses.push_back(n);
                presses.push_back(0);
                for (int n : presses) {
                    cams->camnum = n == 0 ? last : n - 1;
                    cams->CamBtnClick();
                    frames(120); // the follow camera eases round into its place
                    check("camera button " + std::to_string(n), cams->smooth->node().world_position());
                }
                cams->smooth->node().set_active(false);
            }
        }
    }
    EXPECT_GT(looked, 300);
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " camera positions do not see the bus:" << all;
}

} // namespace
