#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace test {

/// A road-world scene on the real engine: physics, animation, a fixed 1/60 s frame.
class WorldTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds `nodes` (a JSON list of scene nodes) as a scene load would.
    void load(const nlohmann::json& nodes);
    /// A root node by path ("/Junction/Pole0"), active or not.
    engine::Node* at(const std::string& path);
    /// The bus as the road world sees it: a kinematic box body tagged "Player" on its root,
    /// 2.5 x 3 x 10, facing -Z, moved by setting its position.
    engine::Node* bus(const glm::vec3& position);
    /// A root node with a box collider (a wall, a kerb).
    engine::Node* wall(const std::string& name, const glm::vec3& position, const glm::vec3& size);
    /// Frames for `seconds` of game time at scale 1.
    static int frames_for(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
    /// The captured log lines, in order, leaving out those in `except`.
    static std::vector<std::string> lines(const std::vector<std::string>& except = {});
};

} // namespace test
