/*
 * Provides the JSON level that the level tests start from, and a way to reach a node in it by
 * name. sound_level() puts the level together from small helpers for triggers and bays, and at()
 * returns a reference into it, so that a test can change a single field before the level is dumped
 * to text and parsed. The order of nodes, children and components matters, because tests also
 * remove them by index.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace test {

using nlohmann::json;

/// A small sound level without templates: a station with `groups` passenger groups of
/// `figures` walkers, a final bay 60 m on, a straight route through both centres, a
/// checkpoint, a respawn zone, a building beside the road, a traffic car on a loop and the
/// street's asphalt under it all.
/// Cases break one thing in it at a time.
inline json sound_level(int groups = 2, int figures = 3) {
    // A box trigger centred on its node. Corners, direction zones, the checkpoint, the respawn
    // zone and the car all use it.
    auto trigger = [](json size) { return json{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", size}}; };
    // Builds either bay with its centre at x 2.2 and the given z. The station has passengers and
    // starts active; the other bay has none and starts inactive.
    auto bay = [&](const std::string& name, double z, bool station) {
        json corners = json::array();
        // Offsets from the bay's centre, park1 to park4. For the station at z -70, park1 stands at
        // x 1.3 and z -74.2.
        const double spots[4][2] = {{-0.9, -4.2}, {0.9, -4.2}, {-0.9, 4.2}, {0.9, 4.2}};
        for (int k = 0; k < 4; ++k) {
            corners.push_back({{"name", "park" + std::to_string(k + 1)}, {"tag", "park" + std::to_string(k + 1)},
                               {"position", {spots[k][0], 1, spots[k][1]}},
                               {"components", {trigger({1, 1, 1})}}});
        }
        // Passengers are added after these three, so they are child 3 of the station.
        json children = {{{"name", "Markers"}},
                         {{"name", "Corners"}, {"children", corners}},
                         {{"name", "Direction"}, {"tag", "checkdirection"}, {"position", {0, 1.5, 6}},
                          {"components", {trigger({8, 3, 30})}}}};
        if (station) {
            json gs = json::array();
            for (int g = 0; g < groups; ++g) {
                json group = json::array();
                for (int i = 0; i < figures; ++i) {
                    // The path is written from the top of the file, so the bay's name and the
                    // group's number are part of it. Renaming either without the other breaks the
                    // reference.
                    std::string path = "/Bays/" + name + "/passengers/Group" + std::to_string(g) + "/Path" + std::to_string(i);
                    // Each walker is followed directly by its path, and it stands at the path's
                    // first point, Wait. The path has two points, and a test that removes one
                    // leaves it too short.
                    group.push_back({{"name", "Passenger" + std::to_string(i)},
                                     {"position", {4, 0, i}},
                                     {"components", {{{"type", "PassengerController"}},
                                                     {{"type", "PathMover"}, {"path", path}}}}});
                    group.push_back({{"name", "Path" + std::to_string(i)},
                                     {"children", {{{"name", "Wait"}, {"position", {4, 0, i}}},
                                                   {{"name", "Seat"}, {"position", {0, 0.4, -2}}}}}});
                }
                gs.push_back({{"name", "Group" + std::to_string(g)}, {"children", group}});
            }
            children.push_back({{"name", "passengers"}, {"children", gs}});
        }
        json b = {{"name", name}, {"position", {2.2, 0, z}}, {"children", children}};
        // The key is written only for the final bay; a node without it is active.
        if (!station) b["active"] = false;
        return b;
    };
    json route = json::array();
    // Thirteen points from z -10 to -130. P6 falls on the station's centre at -70 and P12 on the
    // final bay's at -130.
    for (int i = 0; i <= 12; ++i) route.push_back({{"name", "P" + std::to_string(i)}, {"position", {2.2, 0, -10.0 - 10.0 * i}}});
    json loop = json::array();
    // The points lie at x -30 and 30 in turn, the first two at z -40 and the last two at -45. The
    // car starts on the first.
    for (int i = 0; i < 4; ++i)
        loop.push_back({{"name", "L" + std::to_string(i)}, {"position", {i % 2 ? 30 : -30, 0, i < 2 ? -40 : -45}}});
    // Bays is node 0 and Route node 1. The car's components are its trigger, NavAgent and
    // PathMover, in that order. The street reaches from z 5 to -145 and from x -4.5 to 4.5, which
    // takes in the start, the route and both bays.
    json nodes = {
        {{"name", "Bays"}, {"children", {bay("Station", -70, true), bay("FinalStop", -130, false)}}},
        {{"name", "Route"}, {"components", {{{"type", "WaypointPath"}}}}, {"children", route}},
        {{"name", "CheckPoint"}, {"tag", "CheckPoint"}, {"position", {0, 0, -25}}, {"components", {trigger({12, 4, 2})}}},
        {{"name", "RespawnEnd"}, {"tag", "BusRespawn"}, {"position", {0, 0, -150}}, {"components", {trigger({14, 4, 4})}}},
        {{"name", "Building1"}, {"position", {16, 0, -50}}, {"scale", {10, 12, 20}},
         {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}, {"size", {1, 1, 1}}}}}},
        {{"name", "CarLoop"}, {"components", {{{"type", "WaypointPath"}, {"loop", true}}}}, {"children", loop}},
        {{"name", "Car"}, {"tag", "trafic"}, {"position", {-30, 0, -40}},
         {"components", {trigger({3.4, 2, 6.5}), {{"type", "NavAgent"}}, {{"type", "PathMover"}, {"path", "/CarLoop"}}}}},
        {{"name", "Street"}, {"tag", "road"}, {"position", {0, 0, -70}}, {"scale", {9, 0.02, 150}}}};
    return {{"title", "Test Street"}, {"start", {{"position", {2.2, 0.3, 0}}, {"heading", 0}}}, {"nodes", nodes}};
}

/// The node of `level` at a path of names from the level ("Bays/Station/Corners").
inline json& at(json& level, const std::string& path) {
    // The result points into the level's own arrays, so it is good only until one of the arrays it
    // lies in is changed in size.
    json* here = &level["nodes"];
    std::size_t from = 0;
    while (from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        std::string name = path.substr(from, to - from);
        json* found = nullptr;
        // The search runs on after a match, so of several nodes with the same name the last one is
        // taken.
        for (auto& n : *here)
            if (n.value("name", "") == name) found = &n;
        // A misspelt path throws here, so a test cannot go on with a level it did not change.
        if (!found) throw std::runtime_error("fixture has no " + path);
        from = to + 1;
        // True only after the last name, where `to` was the path's length. For "Bays/Station", 12
        // long, `from` is 5 after the first name and 13 after the second, which returns the
        // station.
        if (from >= path.size() + 1) return *found;
        here = &(*found)["children"];
    }
    // Reached for an empty path, and also for one that ends in a slash.
    throw std::runtime_error("empty path");
}

} // namespace test
