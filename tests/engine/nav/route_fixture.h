#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/nav/path_mover.h"
#include "support/engine_fixture.h"

namespace test {

/// Notes which waypoint events ran, in order, in one shared list.
class Marks : public engine::Component {
    BUSWAY_COMPONENT(Marks)
public:
    static std::vector<std::string>& seen();
    /// Appends `what` to seen().
    void Mark(std::string what);
};

/// A small world of routes and movers.
class RouteTest : public EngineTest {
protected:
    void SetUp() override;

    /// A route whose waypoints stand at `points`, with a WaypointPath (looping or not).
    engine::Node* route(const std::vector<glm::vec3>& points, bool loop = false);
    /// A node at `at` with a PathMover on `path` at `speed`, not yet started.
    engine::PathMover* mover(engine::Node* path, float speed, glm::vec3 at = glm::vec3(0.0f));
    /// Binds waypoint `index` of `m` to Marks::Mark(label).
    void mark_at(engine::PathMover* m, int index, std::string label);
    /// Binds every waypoint of a route of `count` to Mark("<index>").
    void mark_all(engine::PathMover* m, int count);

    /// Destroys the component's node and lets the frame end, so the next case starts clean.
    void drop(engine::Component* c);
    /// The marks seen so far, space separated.
    static std::string joined_marks();

    engine::Node* marks_node = nullptr;
};

/// The words with single spaces between them.
std::string joined(const std::vector<std::string>& words);

/// Seconds of game time to frames at the fixture's 1/60 s.
inline int frames_for(double seconds) {
    return static_cast<int>(seconds * 60.0 + 0.5);
}

} // namespace test
