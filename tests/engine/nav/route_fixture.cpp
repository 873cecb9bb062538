/*
 * Builds the routes, walkers and event bindings that the movement tests share. Waypoint events
 * call Marks::Mark through its registered name, and each call adds a label to one static list that
 * the tests read back as a string. That list outlives any scene, so SetUp() empties it.
 */
#include "route_fixture.h"

namespace test {

std::vector<std::string>& Marks::seen() {
    static std::vector<std::string> list;
    return list;
}

void Marks::Mark(std::string what) {
    seen().push_back(std::move(what));
}

BUSWAY_REGISTER(Marks) {
    type.op("Mark", &Marks::Mark);
}

void RouteTest::SetUp() {
    EngineTest::SetUp();
    Marks::seen().clear();
    marks_node = scene().create("Marks");
    marks_node->add_component<Marks>();
}

engine::Node* RouteTest::route(const std::vector<glm::vec3>& points, bool loop) {
    engine::Node* r = scene().create("Route");
    // Children are made in the order of the points, so a child's position in the list is its
    // waypoint index.
    for (std::size_t i = 0; i < points.size(); ++i)
        r->create_child("P" + std::to_string(i))->set_local_position(points[i]);
    r->add_component<engine::WaypointPath>()->loop = loop;
    return r;
}

engine::PathMover* RouteTest::mover(engine::Node* path, float speed, glm::vec3 at) {
    engine::Node* n = scene().create("Walker");
    n->set_local_position(at);
    auto* m = n->add_component<engine::PathMover>();
    m->path = path;
    m->speed = speed;
    // Held back so that the caller can still set fields and add events before start().
    m->move_on_start = false;
    return m;
}

void RouteTest::mark_at(engine::PathMover* m, int index, std::string label) {
    // Needs the marks node from SetUp().
    auto* target = marks_node->get_component<Marks>();
    engine::WaypointEvent e;
    e.index = index;
    e.call.target = target;
    e.call.op = target->type().op("Mark");
    e.call.arg = std::move(label);
    m->events.push_back(std::move(e));
}

void RouteTest::mark_all(engine::PathMover* m, int count) {
    for (int i = 0; i < count; ++i)
        mark_at(m, i, std::to_string(i));
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

void RouteTest::drop(engine::Component* c) {
    engine::destroy(&c->node());
    frames(1);
}

std::string RouteTest::joined_marks() {
    return joined(Marks::seen());
}

} // namespace test
