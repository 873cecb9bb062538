#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_subsystem.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/image.h"
#include "game/level/level_manager.h"
#include "game/mission/bus_working.h"
#include "game/state/level_state.h"
#include "tests/game/level/level_fixture.h"

namespace test {

/// A cut-down gameplay scene around one bus (a kinematic box tagged "Player", 2 x 2 x 8,
/// facing -Z, moved by setting its position) and a level with a station bay at the origin
/// and a final bay beside it, on the real physics and animation.
///
/// The corners sit inside the bus's box when it stands at the origin; "park4" only just,
/// so moving the bus 0.5 back leaves that one corner alone.
class MissionTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
        // What the level set-up would have set; the cut-down scene has none.
        game::level_state().TotalsParking = 2;
    }

    // The box reaches 0.2 to either side of z. For park4 at -3.9 that is -4.1 to -3.7: a bus at
    // the origin has its front at -4 and overlaps it by 0.3, while at z = 0.5 its front is at -3.5
    // and misses it by 0.2.
    static nlohmann::json corner(const std::string& tag, float x, float z) {
        return {{"name", tag}, {"tag", tag}, {"position", {x, 1, z}},
                {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {0.4, 0.4, 0.4}}}}}};
    }
    /// A waiting figure: a kinematic trigger tagged "passenger" (moved by hand in tests).
    static nlohmann::json figure(const std::string& name, float x) {
        // At z = -30 the figures start well beyond the front of a parked bus, which is at -4, so
        // parking alone does not touch them.
        return {{"name", name}, {"tag", "passenger"}, {"position", {x, 1, -30}},
                {"components", {{{"type", "PassengerController"}},
                                {{"type", "RigidBody"}, {"is_kinematic", true}},
                                {{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {0.5, 1.6, 0.5}}}}}};
    }
    /// A bay at `x`: markers, the corners, the direction zone facing -Z (or +Z when `backwards`).
    static nlohmann::json bay(const std::string& name, float x, const nlohmann::json& groups, bool backwards = false,
                              bool active = true) {
        // The Direction zone is 6 wide and reaches 7 either way in z, so a bus at z = 0.5 is in it
        // and one at z = 60 is well out. Turning the zone by 180 degrees is all that makes a bay
        // count as entered backwards.
        nlohmann::json root = {
            {"name", name}, {"position", {x, 0, 0}}, {"active", active},
            {"children",
             {{{"name", "Markers"}},
              {{"name", "Corners"},
               {"children", {corner("park1", -0.8f, -3.5f), corner("park2", 0.8f, 3.5f), corner("park3", -0.8f, 3.5f),
                             corner("park4", 0.8f, -3.9f)}}},
              {{"name", "Direction"}, {"tag", "checkdirection"}, {"rotation", {0, backwards ? 180 : 0, 0}},
               {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {6, 4, 14}}}}}}}}};
        // Null groups leave out the passengers node altogether, as for the final bay, while a
        // count of 0 still makes an empty group.
        if (!groups.is_null()) {
            nlohmann::json holder = {{"name", "passengers"}, {"children", nlohmann::json::array()}};
            for (std::size_t g = 0; g < groups.size(); ++g) {
                nlohmann::json group = {{"name", "Group" + std::to_string(g)}, {"children", nlohmann::json::array()}};
                for (int i = 0; i < groups[g].get<int>(); ++i)
                    group["children"].push_back(figure("P" + std::to_string(g) + "_" + std::to_string(i), 3.0f * i));
                holder["children"].push_back(group);
            }
            root["children"].push_back(holder);
        }
        return root;
    }

    /// The scene: `groups` = figures per bus group at the station.
    void build(const nlohmann::json& groups = {6}, bool backwards = false, const nlohmann::json& extra = nlohmann::json::array()) {
        choose(1, 1);
        // References are written as /path, or /path#Component to name one component on that node.
        // Renaming a node here means changing these references and the paths used in the tests.
        nlohmann::json nodes = nlohmann::json::parse(R"([
            {"name": "Constants", "components": [{"type": "Constants"}]},
            {"name": "Complete", "active": false},
            {"name": "Fail", "active": false, "children": [{"name": "Reason", "components": [{"type": "Text"}]}]},
            {"name": "TimeUp", "active": false},
            {"name": "Result", "components": [{"type": "GameCompleteScript", "LevelCompDialog": "/Complete",
                "LevelFailDialog": "/Fail", "TimeUpDialog": "/TimeUp"}]},
            {"name": "Panel", "components": [{"type": "GameControl", "busdoorbtn": "/Canvas/Door"}]},
            {"name": "Canvas", "children": [
                {"name": "Door", "active": false},
                {"name": "Controls"},
                {"name": "SpeedUp"},
                {"name": "TurnArround", "active": false},
                {"name": "StopHere", "active": false, "components": [{"type": "Text"}]},
                {"name": "BarFrame", "active": false, "children": [
                    {"name": "Bar", "components": [{"type": "Image", "fill_method": "horizontal", "fill_amount": 0}]}]},
                {"name": "CheckPointBanner", "active": false},
                {"name": "Warning", "active": false},
                {"name": "DollarStart", "position": [10, 20, 0]},
                {"name": "CashText", "position": [300, 40, 0], "components": [{"type": "Text"}]}]},
            {"name": "Rain", "active": false},
            {"name": "Bus", "tag": "Player", "components": [
                {"type": "RigidBody", "is_kinematic": true, "mass": 12000},
                {"type": "BoxCollider", "size": [2, 2, 8], "center": [0, 1, 0]},
                {"type": "BusWorking", "parkingbar": "/Canvas/BarFrame/Bar", "vehicleControls": "/Canvas/Controls",
                 "busdoorbtn": "/Canvas/Door", "gamecond": "/Result#GameCompleteScript",
                 "TurnArround": "/Canvas/TurnArround", "controller": "/Panel#GameControl",
                 "SpeedUppassengers": "/Canvas/SpeedUp", "StopHereText": "/Canvas/StopHere#Text",
                 "levelFailReason": "/Fail/Reason#Text", "checkPoint": "/Canvas/CheckPointBanner",
                 "dollarPrefab": "/Canvas/DollarStart", "cashEarned": "/Canvas/CashText#Text",
                 "rainEffect": "/Rain", "warning": "/Canvas/Warning", "doors": "/Bus/Doors"}],
             "children": [{"name": "passengers", "children": [{"name": "Seat1"}]},
                          {"name": "Doors", "children": [{"name": "Door", "children": [
                              {"name": "Leaf", "components": [{"type": "Animator", "controller": "door"}]}]}]}]}
        ])");
        // Station comes first and so is the level's child 0, the start point that the respawn test
        // expects. The final bay stands 40 to the side and starts inactive; serving the station
        // turns it on.
        nlohmann::json level = {{"name", "Level"}, {"children", {bay("Station", 0, groups, backwards),
                                                                  bay("FinalBay", 40, nullptr, false, false)}}};
        nodes.push_back(level);
        // Extra nodes join the list before load, so they belong to the same scene as /Bus and
        // /Level and can refer to them.
        for (auto& e : extra) nodes.push_back(e);
        load(nodes);
        // The bus starts well away from the bays.
        place({0, 0, 40});
        frames(2);
    }

    engine::Node* find(const std::string& path) { return scene().find_path(path); }
    game::BusWorking& mission() { return *find("/Bus")->get_component<game::BusWorking>(); }
    engine::Image& bar() { return *find("/Canvas/BarFrame/Bar")->get_component<engine::Image>(); }
    // The bus is a root node, so its local position is also its world position. Callers run a few
    // frames afterwards so that the contacts are seen.
    void place(const glm::vec3& p) { find("/Bus")->set_local_position(p); }
    /// Drives into the station (or any bay at `x`) and stands until the bar starts.
    void park_at(float x = 0) {
        // The bus first stops short, inside the direction zone with three corners touched, and
        // then moves onto park4. To count bar frames, wait for the log line after this call
        // instead of counting from its return.
        place({x, 0, 0.5f});
        frames(3);
        place({x, 0, 0});
        frames(2);
    }
};

} // namespace test
