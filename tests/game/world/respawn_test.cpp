/*
 * Checks how a bus is put back on the road: which bus and start point are picked from mode, level
 * and stored vehicle, how the bus is set upright with only the point's heading, and how a relay
 * updates the point and triggers the respawn. The scene gives its points different headings, so a
 * wrong choice shows in the angle as well as the place. Mode, level and vehicle must be set before
 * the scene's first frame, which start() takes care of. Later tests swap in the game's own
 * templates for the bus, checkpoint and zone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/state/game_manager.h"
#include "game/world/bus_respawn.h"
#include "game/world/collision_manager.h"
#include "world_fixture.h"

namespace {

using nlohmann::json;

/// Two buses, two easy levels and one challenge level, each level's start point turned a
/// different way; the manager on the node tagged "BusRespawn".
json respawn_scene() {
    return json::parse(R"([
        {"name": "Buses", "children": [
            {"name": "Bus0", "position": [0, 0.5, 0], "components": [
                {"type": "BoxCollider", "size": [2.5, 1, 10]}, {"type": "RigidBody", "mass": 1000}]},
            {"name": "Bus1", "position": [50, 0.5, 0], "components": [
                {"type": "BoxCollider", "size": [2.5, 1, 10]}, {"type": "RigidBody", "mass": 1000}]}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Easy", "children": [
            {"name": "L1", "children": [{"name": "Start", "position": [10, 0.5, 10], "rotation": [0, 30, 0]}]},
            {"name": "L2", "children": [{"name": "Start", "position": [20, 0.5, 20], "rotation": [0, 60, 0]}]}]},
        {"name": "Challenge", "children": [
            {"name": "L1", "children": [{"name": "Start", "position": [-30, 0.5, 30], "rotation": [0, -90, 0]}]}]},
        {"name": "Scene", "position": [0, 0.5, -100], "rotation": [0, 180, 0]},
        {"name": "Respawn", "tag": "BusRespawn", "components": [
            {"type": "BusRespawn", "buses": ["/Buses/Bus0", "/Buses/Bus1"], "busPosition": "/Scene",
             "levelsObject": ["/Easy/L1", "/Easy/L2"], "challengelevelsObject": ["/Challenge/L1"]}]}
    ])");
}

class Respawn : public test::WorldTest {
protected:
    /// Loads the scene for `mode` and `level` with the stored bus `vehicle`, and starts it.
    game::BusRespawn* start(int mode, int level, int vehicle) {
        // The choices are stored before the scene is loaded, because BusRespawn picks its point
        // and bus from them when it starts.
        engine::StoredSettings::set_int("vehicle", vehicle);
        game::GameManager* gm = game::GameManager::instance();
        // An existing manager is reused, so a second one is created only when there is none, as in
        // the first call of a test.
        if (!gm) gm = scene().create("GameManager")->add_component<game::GameManager>();
        gm->currentSelectedMode = mode;
        gm->currentSelectedLevel = level;
        load(respawn_scene());
        frames(1);
        return at("/Respawn")->get_component<game::BusRespawn>();
    }
    /// A 40 m square ramp pitched `degrees` about x (laid out before its body is made).
    void ramp(const glm::vec3& at, float degrees) {
        load(json::array({{{"name", "Ramp"}, {"position", {at.x, at.y, at.z}}, {"rotation", {degrees, 0, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}}}));
    }
    static float yaw_degrees(const engine::Node* n) { return n->local_euler_degrees().y; }
};

TEST_F(Respawn, TheStartPointAndBusFollowTheChosenModeLevelAndStoredBus) {
    struct Case {
        const char* name;
        int mode, level, vehicle;
        const char* bus;    // "" = no bus taken
        const char* point;  // the respawn point at start
    };
    // Levels count from 1 while the stored vehicle is an index from 0: level 2 takes the second
    // entry of the list, and vehicle 2 is already past the end of two buses. A missing level
    // leaves the bus untaken even though vehicle 0 exists; a missing bus still leaves the level's
    // point chosen.
    const Case cases[] = {
        {"easy level 2", 1, 2, 0, "/Buses/Bus0", "/Easy/L2/Start"},
        {"challenge level 1, second bus", 2, 1, 1, "/Buses/Bus1", "/Challenge/L1/Start"},
        {"another mode keeps the scene's point", 3, 1, 0, "/Buses/Bus0", "/Scene"},
        {"a level the list lacks", 1, 3, 0, "", "/Scene"},
        {"a bus the list lacks", 1, 1, 2, "", "/Easy/L1/Start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scene and captured log are emptied for each case, so the error count below belongs to
        // that case alone.
        scene().clear();
        engine::Log::clear_capture();
        frames(1);
        game::BusRespawn* r = start(c.mode, c.level, c.vehicle);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(engine::Log::contains("GameManager current Selected level: " + std::to_string(c.level)));
        EXPECT_EQ(r->busPosition.get(), at(c.point));
        if (*c.bus) {
            EXPECT_EQ(r->bus.get(), at(c.bus));
            r->Respawn();
            // One frame is well inside the tenth of a second the bus is held, so physics has not
            // moved it yet and the tight tolerance holds.
            frames(1);
            engine::Node* b = at(c.bus);
            EXPECT_NEAR(glm::distance(b->world_position(), at(c.point)->world_position()), 0.0f, 1e-3f);
            EXPECT_NEAR(yaw_degrees(b), yaw_degrees(at(c.point)), 1e-3f);
        } else {
            EXPECT_EQ(r->bus.get(), nullptr);
            int errors = 0;
            for (const auto& l : engine::Log::captured()) errors += l.level == engine::LogLevel::Error;
            // Exactly one: a bad level must not raise a second error for the bus it leaves
            // untaken.
            EXPECT_EQ(errors, 1);
            const glm::vec3 before = at("/Buses/Bus0")->world_position();
            r->Respawn(); // ignored, not a crash
            frames(2);
            // The bus is an ordinary body under physics here, so a little settling is allowed; a
            // respawn would move it many metres.
            EXPECT_NEAR(glm::distance(at("/Buses/Bus0")->world_position(), before), 0.0f, 0.05f);
        }
    }
}

TEST_F(Respawn, OnASlopeTheBusComesBackUprightHeldStillForATenthOfASecond) {
    game::BusRespawn* r = start(1, 1, 0);
    // A 20 degree ramp; the start point sits above it, tipped with the ramp and turned 30 degrees.
    ramp({10, 0, 10}, 20);
    // Moved after start() has run, so Respawn must read the point's place and rotation at the
    // moment it is called, not keep a copy from the start. Of the angles (20, 30, 15) just the 30
    // degrees of yaw may survive.
    at("/Easy/L1/Start")->set_local_position({10, 4, 10});
    at("/Easy/L1/Start")->set_local_euler_degrees({20, 30, 15});
    engine::Node* b = at("/Buses/Bus0");
    b->set_local_euler_degrees({-35, 80, 40}); // it was lying on its side somewhere
    r->Respawn();
    auto* body = b->get_component<engine::RigidBody>();
    EXPECT_TRUE(body->is_kinematic);
    const glm::vec3 put = b->world_position();
    EXPECT_NEAR(glm::distance(put, glm::vec3(10, 4, 10)), 0.0f, 1e-4f);
    const glm::vec3 euler = b->local_euler_degrees();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 30.0f, 1e-3f);
    // Checks the up axis directly as well, since a set of angles near zero could be read wrongly
    // but a dot product of 1 means upright.
    EXPECT_NEAR(glm::dot(b->up(), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);

    frames(5); // 0.083 s: still held where it was put
    EXPECT_TRUE(body->is_kinematic);
    EXPECT_NEAR(glm::distance(b->world_position(), put), 0.0f, 1e-4f);
    // Seven frames in all, about 0.117 s, so the hold must have ended; together with the check at
    // 0.083 s this brackets the tenth of a second.
    frames(2); // past 0.1 s
    EXPECT_FALSE(body->is_kinematic);
    frames(30); // then it drops onto the ramp under physics
    // In half a second free fall covers more than a metre, so half a metre is a modest demand, yet
    // a bus still held would fail it.
    EXPECT_LT(b->world_position().y, put.y - 0.5f);
}

TEST_F(Respawn, HeadingIgnoresPitchAndRollEvenLookingStraightDown) {
    struct Case {
        glm::vec3 euler;
        float yaw;
    };
    // At a pitch of -90 the forward axis points straight along the vertical and has no horizontal
    // part, so flattening it gives no direction at all; at -89.9 the remaining part is under 0.002
    // long. Both must still return the yaw that was put in.
    const Case cases[] = {{{0, 45, 0}, 45}, {{30, -120, 10}, -120}, {{-89.9f, 10, 0}, 10}, {{-90, 70, 0}, 70}};
    for (const Case& c : cases) {
        engine::Node n;
        n.set_local_euler_degrees(c.euler);
        const glm::quat q = game::BusRespawn::heading_of(n.local_rotation());
        // The result goes through a second node so that its angles are read with the same
        // conversion the engine uses elsewhere.
        engine::Node out;
        out.set_local_rotation(q);
        const glm::vec3 e = out.local_euler_degrees();
        EXPECT_NEAR(e.x, 0.0f, 1e-3f) << c.euler.x;
        EXPECT_NEAR(e.z, 0.0f, 1e-3f) << c.euler.x;
        // Angles are compared round the circle: 240 and -120 differ by 360, which remainder turns
        // into 0.
        EXPECT_NEAR(std::remainder(e.y - c.yaw, 360.0f), 0.0f, 0.05f) << c.euler.x;
    }
}

TEST_F(Respawn, TheRelayRecordsACheckpointOnceAndRespawnsThereLosingItself) {
    game::BusRespawn* r = start(1, 1, 0);
    load(json::parse(R"([
        {"name": "Check", "tag": "CheckPoint", "position": [0, 1, -40], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "is_trigger": true, "size": [10, 4, 2]}]},
        {"name": "Zone", "tag": "BusRespawn", "position": [0, 1, -80],
         "components": [{"type": "BoxCollider", "is_trigger": true, "size": [10, 4, 2]}]},
        {"name": "Relay", "position": [0, 1, -20], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "RigidBody", "is_kinematic": true},
            {"type": "CollisionManager"}]}
    ])"));
    frames(1);
    engine::Node* relay = at("/Relay");
    // Zone carries the same tag as the manager's node, so the relay has to pick the one that
    // really has a BusRespawn.
    ASSERT_EQ(relay->get_component<game::CollisionManager>()->busRespawn.get(), r);

    relay->set_local_position({0, 1, -40});
    frames(2);
    engine::Node* check = at("/Check");
    // Switched off after the first touch, so it cannot be recorded twice; as a node it still
    // serves as the respawn point.
    EXPECT_FALSE(check->active_self());
    EXPECT_EQ(r->busPosition.get(), check);

    relay->set_local_position({0, 1, -80});
    frames(3);
    // The relay is gone, so it is looked up by path; the raw pointer `relay` must not be used from
    // here on.
    EXPECT_EQ(at("/Relay"), nullptr);
    engine::Node* b = at("/Buses/Bus0");
    EXPECT_NEAR(glm::distance(b->world_position(), glm::vec3(0, 1, -40)), 0.0f, 0.05f);
    EXPECT_NEAR(b->local_euler_degrees().y, 90.0f, 1e-2f);
    EXPECT_EQ(r->busPosition.get(), check); // respawning leaves the point where it was
}

TEST_F(Respawn, TheRealBusThroughPlacedBlocksLandsUprightOnARampAndSettlesOnIt) {
    game::BusRespawn* r = start(1, 1, 0);
    // Pitch 15 and yaw 20 in one rotation. The respawned bus must keep the 20 and drop the 15,
    // although the ramp beneath has that same pitch.
    const glm::quat tipped = glm::quat(glm::radians(glm::vec3(15, 20, 0)));
    ramp({0, 0, -40}, 15);
    engine::Node* check = engine::Templates::instantiate_at("CheckPoint", {0, 3, -40}, tipped);
    engine::Node* zone = engine::Templates::instantiate_at("BusRespawn", {0, 0, -120}, glm::quat(1, 0, 0, 0));
    engine::Node* real = engine::Templates::instantiate_at("Bus", {60, 0.2f, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(check && zone && real);
    // Replaces the bus picked at the start, so the respawn acts on the template bus and leaves the
    // plain boxes alone.
    r->bus = real;
    engine::Node* relay = scene().create("Relay");
    // Starts far from both blocks, so the 30 settling frames cannot set either of them off.
    relay->set_local_position({0, 1, -200});
    relay->add_component<engine::BoxCollider>();
    relay->add_component<engine::RigidBody>()->is_kinematic = true;
    relay->add_component<game::CollisionManager>();
    frames(30);
    ASSERT_EQ(game::BusRespawn::find(), r) << "the zones share the manager's tag";

    // Two metres up in the block's own frame, so the point follows the checkpoint's tilt.
    relay->set_local_position(check->transform_point({0, 2, 0}));
    frames(2);
    relay->set_local_position(zone->transform_point({0, 2, 0}));
    // Two frames are about 0.03 s, so the bus is still held where it was put and can be compared
    // closely.
    frames(2);
    auto* body = real->get_component<engine::RigidBody>();
    EXPECT_TRUE(body->is_kinematic);
    EXPECT_NEAR(glm::distance(real->world_position(), glm::vec3(0, 3, -40)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(real->up(), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(real->local_euler_degrees().y, 20.0f, 1e-2f);

    // Nine frames since the relay entered the zone, about 0.15 s, so the hold is over.
    frames(7);
    EXPECT_FALSE(body->is_kinematic);
    frames(90);
    // A bus still upright would give 1; cos 8 degrees is about 0.99, so the bus must have tipped
    // by more than 8 degrees toward the slope of 15.
    EXPECT_LT(glm::dot(real->up(), glm::vec3(0, 1, 0)), std::cos(glm::radians(8.0f)))
        << "back under physics it lies on the ramp";
}

TEST_F(Respawn, TheBussOwnRelayRidesUnderItsFloorUntouchedAndGoesWithTheFirstRespawn) {
    game::BusRespawn* r = start(1, 1, 0);
    engine::Node* check = engine::Templates::instantiate_at("CheckPoint", {60, 0, -40}, glm::quat(1, 0, 0, 0));
    engine::Node* zone = engine::Templates::instantiate_at("BusRespawn", {60, 0, -120}, glm::quat(1, 0, 0, 0));
    engine::Node* real = engine::Templates::instantiate_at("Bus", {60, 0.2f, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(check && zone && real);
    // A Ref, unlike the raw pointers beside it, turns false once its node is destroyed, which is
    // how the end of the test sees that the relay is gone.
    engine::Ref<engine::Node> relay = engine::Templates::instantiate("RespawnRelay", real);
    ASSERT_TRUE(relay);
    r->bus = real;
    // The bus first comes to rest on its wheels; the position taken then is compared a second
    // later to show that a body riding under the floor does not make it creep.
    frames(90);
    const glm::vec3 rest = real->world_position();
    frames(60);
    auto* body = real->get_component<engine::RigidBody>();
    EXPECT_LT(glm::length(body->velocity()), 0.05f) << "the relay does not push the bus it rides on";
    EXPECT_LT(glm::distance(real->world_position(), rest), 0.02f);
    ASSERT_EQ(relay->get_component<game::CollisionManager>()->busRespawn.get(), r);

    // The bus is put through the checkpoint, then into the zone: the relay alone answers.
    real->set_world_position(check->world_position() + glm::vec3(0, 0.2f, 0));
    // The bus itself is moved here and carries the relay along, unlike the tests above, where a
    // loose relay was moved.
    frames(3);
    EXPECT_FALSE(check->active_self());
    EXPECT_EQ(r->busPosition.get(), check);
    real->set_world_position(zone->world_position() + glm::vec3(0, 0.2f, 0));
    frames(3);
    EXPECT_FALSE(relay) << "a respawn loses the relay";
    // The bus was at z = -120 a moment ago, so -40 shows it went back to the checkpoint.
    EXPECT_NEAR(real->world_position().z, -40.0f, 1e-3f);
    frames(60);
    // Losing the relay must not leave the bus frozen: the release after the hold has to come
    // without it.
    EXPECT_FALSE(body->is_kinematic);
}

} // namespace
