/*
 * Walks a built level's node tree and collects, as text, what would keep the mission from working:
 * bays, passenger groups, waypoint paths, traffic, respawn, the route's shape and the road under
 * it. check_level makes one Checker per call, and its run goes through the checks in a fixed
 * order, handing the "Bays" node, or null, to those that need it. The checks share the problem
 * list, the grid of solid boxes and the list of road pieces. A finding does not stop the run, so
 * one pass can report problems from several checks.
 */
#include "game/levels/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/core/node.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/world/crossing_walker.h"
#include "game/world/passenger_controller.h"

namespace game {

std::string LevelProblem::line() const { return file + ": node " + node + ": " + what; }

namespace {

// The arguments are doubles because %f takes doubles; a pattern may use fewer than three, and the
// spare ones are ignored. Text past 199 characters is cut.
std::string fmt(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

// Serves a single run: the problem list is moved out at the end, and the solids and roads are not
// cleared. It keeps references and raw pointers into the level, so the tree must outlive it
// unchanged.
class Checker {
public:
    Checker(const engine::Node& root, const LevelCheckInput& input) : m_root(root), m_in(input) {}

    std::vector<LevelProblem> run() {
        const engine::Node* bays = m_root.find_child("Bays");
        if (!bays) {
            problem(m_root, "has no \"Bays\" (the station, then the final bay)");
        } else {
            check_bays(*bays);
        }
        // The route comes before the roads because it fills the solid grid that the bay test in
        // check_roads reads. Both accept null bays and then skip the parts about bays.
        check_route(bays);
        check_roads(bays);
        check_respawn();
        check_paths(m_root);
        return std::move(m_problems);
    }

private:
    // Climbs from the node, putting each parent's name in front, and stops at the level's root,
    // whose own name is left out. The path is therefore the same when the level hangs deeper in a
    // scene.
    std::string where(const engine::Node& node) const {
        if (&node == &m_root) return "/";
        std::string path;
        for (const engine::Node* at = &node; at && at != &m_root; at = at->parent()) path = "/" + at->name() + path;
        return path;
    }

    void problem(const engine::Node& node, std::string what) {
        m_problems.push_back({m_in.file, where(node), std::move(what)});
    }

    static const engine::Collider* trigger_of(const engine::Node& node) {
        for (engine::Collider* c : node.get_components<engine::Collider>()) {
            if (c->is_trigger) return c;
        }
        return nullptr;
    }

    // Visits a node before its children, depth first, and makes no test of the active state, so
    // the final bay, which has to start inactive, is looked into as well.
    template <class F> static void walk(const engine::Node& node, F&& visit) {
        visit(node);
        for (std::size_t i = 0; i < node.child_count(); ++i) walk(*node.child(i), visit);
    }

    void check_bays(const engine::Node& bays) {
        if (bays.child_count() < 2) {
            problem(bays, "holds " + std::to_string(bays.child_count()) +
                              " bays; a level needs the station (child 0) and the final bay");
        }
        if (bays.child_count() < 2 || !bays.child(1)) return;
        for (std::size_t i = 0; i < bays.child_count(); ++i) check_bay(*bays.child(i), i == 0);
        const engine::Node& last = *bays.child(bays.child_count() - 1);
        if (last.active_self()) problem(last, "the final bay must start inactive (it opens once the station is served)");
        if (!bays.child(0)->active_self()) problem(*bays.child(0), "the station must start active");
    }

    // Finds a bay's parts by position and returns at once when child 1 is missing, since the
    // holder is read from there. Passengers are asked for only at the station, which check_bays
    // marks as index 0.
    void check_bay(const engine::Node& bay, bool station) {
        if (bay.child_count() < 2) {
            problem(bay, "a bay needs child 0 (its markers) and child 1 (the holder of its corner triggers)");
            return;
        }
        const engine::Node& holder = *bay.child(1);
        // Corners are matched by tag among the holder's direct children, so their order there is
        // free; the first child with a tag wins and a later duplicate is ignored.
        for (int k = 1; k <= 4; ++k) {
            const std::string tag = "park" + std::to_string(k);
            const engine::Node* corner = nullptr;
            for (std::size_t i = 0; i < holder.child_count() && !corner; ++i) {
                if (holder.child(i)->compare_tag(tag)) corner = holder.child(i);
            }
            if (!corner) {
                problem(holder, "has no corner trigger tagged \"" + tag + "\" (the corners are the bay's grandchildren)");
            } else if (!trigger_of(*corner)) {
                problem(*corner, "the corner tagged \"" + tag + "\" has no trigger collider");
            }
        }
        const engine::Node* zone = nullptr;
        walk(bay, [&](const engine::Node& n) {
            if (!zone && n.compare_tag("checkdirection")) zone = &n;
        });
        if (!zone) {
            problem(bay, "has no direction zone (a trigger tagged \"checkdirection\")");
        } else if (!trigger_of(*zone)) {
            problem(*zone, "the direction zone has no trigger collider");
        } else if (glm::dot(flat(zone->forward()), flat(bay.forward())) < 0.7f) {
            // For level nodes the 0.7 limit allows about 45 degrees between the two: a zone turned
            // 30 degrees gives 0.87 and passes, one turned 60 gives 0.5 and lands here.
            problem(*zone, "the direction zone does not face the bay's way (its -Z)");
        }
        const engine::Node* passengers = bay.find_child("passengers");
        if (station && !passengers) {
            problem(bay, "the station has no \"passengers\" (one group per bus)");
        } else if (station) {
            check_groups(*passengers);
        }
    }

    void check_groups(const engine::Node& passengers) {
        if (passengers.child_count() < m_in.buses) {
            problem(passengers, "holds " + std::to_string(passengers.child_count()) + " passenger groups for " +
                                    std::to_string(m_in.buses) + " buses (one group per bus, in bus order)");
        }
        for (std::size_t g = 0; g < passengers.child_count(); ++g) {
            const engine::Node& group = *passengers.child(g);
            int figures = 0;
            for (std::size_t i = 0; i < group.child_count(); ++i) {
                const engine::Node& figure = *group.child(i);
                // Children without a PassengerController are passed over, so props in a group do
                // not count towards the minimum; a passenger without a mover is reported but still
                // counts.
                if (!figure.get_component<PassengerController>()) continue;
                ++figures;
                auto* mover = figure.get_component<engine::PathMover>();
                if (!mover) problem(figure, "a passenger without a waypoint path mover cannot walk to the bus");
            }
            if (figures < k_station_min_figures) {
                problem(group, "holds " + std::to_string(figures) + " passengers; a group needs at least " +
                                   std::to_string(k_station_min_figures));
            }
        }
    }

    void check_paths(const engine::Node& top) {
        // Looks at a short path from both sides: once at the path itself and once at each mover
        // that refers to it. The route is covered here too when it carries a WaypointPath.
        walk(top, [&](const engine::Node& n) {
            if (auto* path = n.get_component<engine::WaypointPath>(); path && n.child_count() < 2) {
                problem(n, "a waypoint path needs at least 2 points, it has " + std::to_string(n.child_count()));
            }
            if (auto* mover = n.get_component<engine::PathMover>()) {
                const engine::Node* path = mover->path.get();
                if (!path) {
                    problem(n, "its path mover has no path");
                } else if (path->child_count() < 2) {
                    problem(n, "its path " + where(*path) + " has " + std::to_string(path->child_count()) +
                                   " points; a path needs at least 2");
                }
            }
            if (auto* walker = n.get_component<CrossingWalker>()) {
                const engine::Node* way = walker->way.get();
                if (!way || way->child_count() < 2)
                    problem(n, "a crossing walker needs a way of at least 2 points, from kerb to kerb");
                if (!n.compare_tag("passenger") || !trigger_of(n))
                    problem(n, "a crossing walker needs a trigger tagged \"passenger\", or the bus runs through them unnoticed");
            }
            if (n.compare_tag("trafic")) {
                if (!trigger_of(n)) problem(n, "a traffic car needs a trigger volume");
                if (!n.get_component<engine::NavAgent>()) problem(n, "a traffic car needs a navigation agent");
                if (!n.get_component<engine::PathMover>()) problem(n, "a traffic car needs a waypoint path mover");
            }
        });
    }

    void check_respawn() {
        int checkpoints = 0, zones = 0;
        // A tagged node without a trigger is reported on its own and not counted, so a level whose
        // single checkpoint lacks one gets two problems: one for the node and one for having no
        // checkpoint.
        walk(m_root, [&](const engine::Node& n) {
            if (n.compare_tag("CheckPoint")) {
                if (trigger_of(n)) ++checkpoints;
                else problem(n, "a checkpoint needs a trigger collider");
            }
            if (n.compare_tag("BusRespawn")) {
                if (trigger_of(n)) ++zones;
                else problem(n, "a respawn zone needs a trigger collider");
            }
        });
        if (checkpoints == 0) problem(m_root, "has no checkpoint (a trigger tagged \"CheckPoint\"): nowhere to respawn but the start");
        if (zones == 0) problem(m_root, "has no respawn zone (a trigger tagged \"BusRespawn\")");
    }

    // The solid boxes a bus cannot drive through: buildings, walls, obstacle cars. Moving
    // traffic and parked vehicles (which have their own bodies) are left out. Gathered once
    // into a grid of the ground, so each route point looks only at the boxes near it.
    struct Solid {
        const engine::Node* node;
        const engine::BoxCollider* box;
    };
    static constexpr float k_cell = 16.0f;
    using Cell = std::pair<int, int>;
    // Far beyond any town (or not a number at all), everything shares the edge cells.
    static int cell_coord(float v) {
        constexpr float k_edge = 1e6f;
        const float c = std::floor(v / k_cell);
        // Written as a negated comparison because every ordered comparison with NaN is false, so
        // NaN ends in the lowest cell as well. Converting NaN or a float beyond int's range to int
        // is undefined, which is why both ends are capped before the cast.
        if (!(c > -k_edge)) return static_cast<int>(-k_edge);
        return c < k_edge ? static_cast<int>(c) : static_cast<int>(k_edge);
    }
    static Cell cell_of(glm::vec2 p) { return {cell_coord(p.x), cell_coord(p.y)}; }

    void gather_solids(const engine::Node& n, bool skipped) {
        // Once set, the flag holds for the whole subtree, so a box on a child of a parked vehicle
        // is left out too. The root is exempt: a tag or body of its own must not empty the check.
        skipped = skipped || (&n != &m_root && (n.compare_tag("trafic") || n.get_component<engine::RigidBody>()));
        if (!skipped) {
            for (auto* box : n.get_components<engine::BoxCollider>()) {
                if (box->is_trigger) continue;
                // The box's footprint on the ground, from its eight corners.
                glm::vec2 lo(1e30f), hi(-1e30f);
                // The three low bits of k choose the sign on x, y and z: k = 5 gives +x, -y, +z.
                // The result is a rectangle along the world axes, so a rotated box can cover more
                // cells than it fills; inside_solid makes the exact test.
                for (int k = 0; k < 8; ++k) {
                    glm::vec3 corner = box->center + box->size * 0.5f *
                                                         glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                    glm::vec2 at = flat(n.transform_point(corner));
                    lo = glm::min(lo, at);
                    hi = glm::max(hi, at);
                }
                const Cell a = cell_of(lo), b = cell_of(hi);
                // A box spanning the whole town is checked against every point, like before.
                if (static_cast<long>(b.first - a.first + 1) * (b.second - a.second + 1) > 4096) {
                    // The limit of 4096 cells is a square of 64 by 64, about 1 km on a side. A box
                    // of 100 m by 40 m with its low corner at the origin takes 7 by 3 cells, so it
                    // goes into the grid.
                    m_huge_solids.push_back({&n, box});
                    continue;
                }
                // Entered in each cell it touches, so a point has to look up its own cell and not
                // the neighbours.
                for (int x = a.first; x <= b.first; ++x)
                    for (int z = a.second; z <= b.second; ++z) m_solids[{x, z}].push_back({&n, box});
            }
        }
        for (std::size_t i = 0; i < n.child_count(); ++i) gather_solids(*n.child(i), skipped);
    }

    // Tests the point in the node's local space, where its rotation and scale are undone, so the
    // plain half size applies. The point is raised 1 m first: with p on the ground at height 0, a
    // 0.5 m kerb standing there does not count while a 3 m wall does. A point exactly on a face is
    // outside. Without a hit, which is left unchanged.
    bool inside_solid(const glm::vec3& p, std::string& which) const {
        auto inside = [&](const Solid& s) {
            glm::vec3 local = s.node->inverse_transform_point(p + glm::vec3(0, 1.0f, 0)) - s.box->center;
            glm::vec3 half = s.box->size * 0.5f;
            return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
        };
        const Solid* hit = nullptr;
        if (auto it = m_solids.find(cell_of(flat(p))); it != m_solids.end()) {
            for (const Solid& s : it->second)
                if (!hit && inside(s)) hit = &s;
        }
        for (const Solid& s : m_huge_solids)
            if (!hit && inside(s)) hit = &s;
        if (hit) which = where(*hit->node);
        return hit != nullptr;
    }

    void check_route(const engine::Node* bays) {
        const engine::Node* route = m_root.find_child("Route");
        if (!route) {
            problem(m_root, "has no \"Route\" (the points the bus drives through)");
            return;
        }
        if (!route->get_component<engine::WaypointPath>()) problem(*route, "the route has no WaypointPath");
        const std::size_t n = route->child_count();
        if (n < 2) return; // reported with the other paths
        if (n > k_route_max_points) {
            problem(*route, "holds " + std::to_string(n) + " route points, more than the " +
                                std::to_string(k_route_max_points) + " a route may hold");
            return;
        }
        std::vector<glm::vec3> pts;
        for (std::size_t i = 0; i < n; ++i) pts.push_back(route->child(i)->world_position());

        // From a start at the origin facing -Z, a first point at x 3, z -12 is 12.4 m away and 12
        // m ahead, so it passes; one at z 5 lies behind and is reported however near.
        glm::vec2 ahead = flat(pts[0] - m_in.start_position);
        glm::vec2 fwd = flat(m_in.start_forward);
        if (glm::length(ahead) > k_route_first_reach || glm::dot(ahead, fwd) <= 0.0f) {
            problem(*route->child(0), fmt("the first route point must lie ahead of the start, within %.0f m "
                                          "(it is %.1f m away, %.1f m ahead)",
                                          k_route_first_reach, glm::length(ahead),
                                          glm::length(fwd) > 0 ? glm::dot(ahead, glm::normalize(fwd)) : 0.0));
        }
        for (std::size_t i = 1; i < n; ++i) {
            float d = glm::length(flat(pts[i] - pts[i - 1]));
            if (d > k_route_max_spacing + 1e-3f) {
                problem(*route->child(i), fmt("%.1f m from the point before; route points are at most %.0f m apart", d,
                                              k_route_max_spacing));
            } else if (d < 0.05f) {
                problem(*route->child(i), "stands on the point before it");
            }
        }
        for (std::size_t i = 1; i + 1 < n; ++i) {
            glm::vec2 a = flat(pts[i] - pts[i - 1]), b = flat(pts[i + 1] - pts[i]);
            float la = glm::length(a), lb = glm::length(b);
            if (la < 0.05f || lb < 0.05f) continue;
            // Rounding can push the cosine of a straight stretch just past 1, where acos gives
            // NaN, hence the clamp. Turns under 0.001 radians are taken as straight, before the
            // division by the angle.
            float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
            if (turn < 1e-3f) continue;
            // The circle through the turn has about this radius.
            float radius = 0.5f * (la + lb) / turn;
            // Two stretches of 5 m meeting at 30 degrees (0.524 rad) give 0.5 * 10 / 0.524, about
            // 9.5 m, and are reported; at 20 degrees the radius is 14.3 m and passes.
            if (radius < k_route_min_radius) {
                problem(*route->child(i), fmt("turns %.0f degrees here, a curve of %.1f m radius; a bus needs %.0f m",
                                              glm::degrees(turn), radius, k_route_min_radius));
            }
        }
        gather_solids(m_root, false);
        for (std::size_t i = 0; i < n; ++i) {
            std::string which;
            if (inside_solid(pts[i], which)) problem(*route->child(i), "stands inside " + which);
        }
        if (!bays) return;
        // Each bay's centre on the route, in order, reached along the bay's -Z.
        float from = 0.0f;
        // Takes the nearest stretch point that lies no earlier than the one found for the bay
        // before, so bays must come in child order. With points at z 0, -10 and -20, a bay centre
        // at x 0.5, z -14 falls on the second stretch with t = 0.4: 0.5 m aside and 14 m along. A
        // next bay nearest to the route at 8 m along is not matched there.
        for (std::size_t b = 0; b < bays->child_count(); ++b) {
            const engine::Node& bay = *bays->child(b);
            glm::vec2 c = flat(bay.world_position());
            float best = 1e9f, best_along = 0.0f, along = 0.0f;
            glm::vec2 best_dir{0.0f};
            for (std::size_t i = 1; i < n; ++i) {
                glm::vec2 p = flat(pts[i - 1]), q = flat(pts[i]);
                glm::vec2 seg = q - p;
                float len = glm::length(seg);
                if (len < 1e-4f) continue;
                float t = std::clamp(glm::dot(c - p, seg) / (len * len), 0.0f, 1.0f);
                float d = glm::length(p + seg * t - c);
                if (along + t * len >= from - 1e-3f && d < best) {
                    best = d;
                    best_along = along + t * len;
                    best_dir = seg / len;
                }
                along += len;
            }
            if (best > k_route_bay_reach) {
                problem(bay, fmt("the route passes %.1f m from the bay's centre (at most %.0f m), after the bay before it",
                                 best, k_route_bay_reach));
                // The mark in from stays where it was, so later bays are measured from the last
                // bay that was reached.
                continue;
            }
            from = best_along;
            // The 0.95 limit leaves about 18 degrees between the stretch and the bay's -Z; driving
            // in backwards gives a negative value and fails.
            if (glm::dot(best_dir, glm::normalize(flat(bay.forward()))) < 0.95f) {
                problem(bay, "the route does not enter the bay along its -Z (the way its direction zone faces)");
            }
        }
        const engine::Node& last = *bays->child(bays->child_count() - 1);
        if (glm::length(flat(pts.back() - last.world_position())) > k_route_bay_reach) {
            problem(*route->child(n - 1), "the route must end at the final bay's centre");
        }
        if (const engine::Node* pump = m_root.find_child("PumpStop")) {
            bool near = false;
            walk(m_root, [&](const engine::Node& x) {
                if (x.compare_tag("pumpparking") && glm::length(flat(x.world_position() - pump->world_position())) < 3.0f)
                    near = true;
            });
            if (!near) problem(*pump, "no pump bay (tagged \"pumpparking\") within 3 m of the pump stop");
        }
    }

    // The road a bus may drive on: the asphalt of every road piece (tag "road"), and of the
    // one-way ones (tag "oneway", driven along their -Z only). Each is a unit box scaled to
    // its size, so a point is on it when its local x and z lie within half a unit.
    struct RoadPiece {
        const engine::Node* node;
        bool one_way;
    };

    // The local height is ignored, so a piece counts whether the point is above or below it. The
    // slack is in the piece's own units: on a 40 m long piece 0.001 is 4 cm, which bridges fine
    // gaps between neighbouring pieces.
    static bool over(const engine::Node& piece, const glm::vec3& p) {
        const glm::vec3 local = piece.inverse_transform_point(p);
        constexpr float edge = 0.5f + 1e-3f;
        return std::abs(local.x) <= edge && std::abs(local.z) <= edge;
    }

    const RoadPiece* road_under(const glm::vec3& p) const {
        // Where a one-way piece lies over another, its way holds.
        const RoadPiece* found = nullptr;
        for (const RoadPiece& r : m_roads) {
            if (!over(*r.node, p)) continue;
            // Returned at once, whatever plain pieces were found before it. The pointer leads into
            // m_roads, which must not grow while it is in use.
            if (r.one_way) return &r;
            found = &r;
        }
        return found;
    }

    void check_roads(const engine::Node* bays) {
        const engine::Node* route = m_root.find_child("Route");
        walk(m_root, [&](const engine::Node& n) {
            if (n.compare_tag("road") || n.compare_tag("oneway")) m_roads.push_back({&n, n.compare_tag("oneway")});
        });
        if (m_roads.empty()) {
            problem(m_root, "has no road (asphalt tagged \"road\" or \"oneway\") for the bus to drive on");
            return;
        }
        if (!route || route->child_count() < 2 || route->child_count() > k_route_max_points) return;
        std::vector<glm::vec3> pts;
        for (std::size_t i = 0; i < route->child_count(); ++i) pts.push_back(route->child(i)->world_position());
        // The bays in route order, with the route point each is reached at: a one-way piece
        // driven the wrong way names the bay beyond it.
        auto bay_after = [&](std::size_t i) -> const engine::Node* {
            if (!bays) return nullptr;
            for (std::size_t b = 0; b < bays->child_count(); ++b) {
                const glm::vec2 c = flat(bays->child(b)->world_position());
                // Starting at point i passes over bays already behind the bus, unless the route
                // comes near them again. The reach is 1 + 10 = 11 m: with points 15 m apart, a
                // centre 1 m off the route can be about 7.6 m from the nearest point.
                for (std::size_t k = i; k < pts.size(); ++k)
                    if (glm::length(flat(pts[k]) - c) <= k_route_bay_reach + 10.0f) return bays->child(b);
            }
            return nullptr;
        };
        // Both variables carry over from sample to sample: off marks that the last one had no
        // road, against holds the one-way piece last reported. A long run off the road, or several
        // samples on one piece, thus gives one problem.
        bool off = false;
        const engine::Node* against = nullptr;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // Each point and the middle of the stretch to the next; one problem per run off the road.
            for (int half = 0; half < (i + 1 < pts.size() ? 2 : 1); ++half) {
                const glm::vec3 p = half ? 0.5f * (pts[i] + pts[i + 1]) : pts[i];
                const RoadPiece* road = road_under(p);
                if (!road && !off) {
                    problem(*route->child(i), fmt(half ? "the route leaves the road after this point, at (%.1f, %.1f): "
                                                         "no road piece under it"
                                                       : "the route leaves the road here, at (%.1f, %.1f): no road piece "
                                                         "under it",
                                                  p.x, p.z));
                }
                off = !road;
                if (!road || !road->one_way || i + 1 >= pts.size()) continue;
                const glm::vec2 way = flat(pts[i + 1] - pts[i]);
                const glm::vec2 allowed = flat(road->node->forward());
                // Crossing a one-way piece at a right angle gives 0 and is allowed; movement
                // counts as wrong when part of it runs against the piece's -Z. Passing one
                // properly clears the memory, so a later wrong pass over the same piece is
                // reported again.
                if (glm::length(way) < 1e-3f || glm::dot(way, allowed) >= 0.0f) {
                    against = nullptr;
                    continue;
                }
                if (against == road->node) continue;
                against = road->node;
                const engine::Node* beyond = bay_after(i + 1);
                std::string what = "the route drives the wrong way through the one-way " + where(*road->node);
                what += beyond ? ": " + where(*beyond) + " lies behind it, and no bus may reach it that way"
                               : " (it runs along its -Z only)";
                problem(*route->child(i), what);
            }
        }
        if (bays) {
            for (std::size_t b = 0; b < bays->child_count(); ++b) check_bay_reach(*bays->child(b));
        }
    }

    // A bay a bus cannot stand in: off the road, or with something solid inside its corners.
    void check_bay_reach(const engine::Node& bay) {
        if (!road_under(bay.world_position())) {
            problem(bay, "the bay stands off the road: no bus can reach it");
            return;
        }
        if (bay.child_count() < 2) return;  // reported with the bay's parts
        glm::vec3 corner[4];
        const engine::Node& holder = *bay.child(1);
        for (int k = 0; k < 4; ++k) {
            const engine::Node* found = nullptr;
            for (std::size_t i = 0; i < holder.child_count() && !found; ++i)
                if (holder.child(i)->compare_tag("park" + std::to_string(k + 1))) found = holder.child(i);
            if (!found) return;
            corner[k] = found->world_position();
        }
        // A second gather would enter the same boxes twice, so it runs only while nothing has been
        // collected.
        if (m_solids.empty() && m_huge_solids.empty()) gather_solids(m_root, false);
        // Points over the space between the corners (1 and 2 at one end, 3 and 4 at the other).
        for (int a = 0; a <= 4; ++a) {
            for (int c = 0; c <= 2; ++c) {
                const float s = 0.1f + 0.2f * a, w = 0.15f + 0.35f * c;
                glm::vec3 p = glm::mix(glm::mix(corner[0], corner[1], w), glm::mix(corner[2], corner[3], w), s);
                // The corner triggers may hang at another height, so the bay's own is used, to
                // which inside_solid adds its 1 m.
                p.y = bay.world_position().y;
                std::string which;
                if (inside_solid(p, which)) {
                    problem(bay, "the bay is blocked by " + which + ": no bus fits in it");
                    return;
                }
            }
        }
    }

    const engine::Node& m_root;
    const LevelCheckInput& m_in;
    std::vector<LevelProblem> m_problems;
    std::map<Cell, std::vector<Solid>> m_solids;
    std::vector<Solid> m_huge_solids;
    std::vector<RoadPiece> m_roads;
};

} // namespace

std::vector<LevelProblem> check_level(const engine::Node& root, const LevelCheckInput& input) {
    return Checker(root, input).run();
}

} // namespace game
