#include "game/guide/guide.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/level/level_manager.h"
#include "game/levels/level_content.h"
#include "game/mission/bus_working.h"
#include "game/state/game_manager.h"
#include "game/state/level_state.h"

namespace game {

using autopilot::flat;

namespace {

/// The panel's icon font: an arrow pointing up, a map marker, a flag, a fuel drop.
constexpr const char* k_arrow_up = "\xef\x81\xa2";  // U+F062
constexpr const char* k_arrow_down = "\xef\x81\xa3"; // U+F063
constexpr const char* k_arrow_left = "\xef\x81\xa0"; // U+F060
constexpr const char* k_arrow_right = "\xef\x81\xa1"; // U+F061
constexpr const char* k_marker = "\xef\x81\x81";    // U+F041
constexpr const char* k_flag = "\xef\x80\xa4";      // U+F024
constexpr const char* k_drop = "\xef\x81\x83";      // U+F043
constexpr const char* k_dot = "\xef\x84\x91";       // U+F111
const glm::vec4 k_goal_color{1.0f, 0.84f, 0.15f, 1.0f};
const glm::vec4 k_route_color{0.3f, 0.85f, 1.0f, 0.95f};
const glm::vec4 k_pump_color{1.0f, 0.55f, 0.15f, 1.0f};
const glm::vec4 k_warning_color{0.85f, 0.12f, 0.1f, 0.95f};
/// Metres between the route's dots on the maps, and how far ahead they run at most.
constexpr float k_dot_spacing = 6.0f;
constexpr float k_dots_ahead = 400.0f;
/// Within this many metres of the route the bus counts as on it.
constexpr float k_on_route = 14.0f;
/// The arrow points this far down the road ahead (so it turns with the street, not across blocks).
constexpr float k_aim_ahead = 20.0f;
constexpr float k_blink_seconds = 3.0f;

glm::vec2 flat_dir(const glm::vec3& v) {
    glm::vec2 d{v.x, v.z};
    float l = glm::length(d);
    return l > 1e-5f ? d / l : glm::vec2(0, -1);
}

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node && node->active_self() != on) node->set_active(on);
}

/// The panel's arrow for a way `turn` degrees from straight ahead (positive to the left).
const char* way_glyph(float turn) {
    if (std::abs(turn) <= 35.0f) return k_arrow_up;
    if (std::abs(turn) >= 145.0f) return k_arrow_down;
    return turn > 0 ? k_arrow_left : k_arrow_right;
}

bool bay_served(const engine::Node& bay) {
    // Serving a bay puts its markers (child 0) away.
    const engine::Node* markers = bay.child(0);
    return !markers || !markers->active_self();
}

} // namespace

std::string obstacle_words(const engine::Node& hit) {
    struct Piece {
        const char* name;
        const char* words;
    };
    // Nearest first: a junction's post is a traffic light before it is part of a junction.
    static const Piece pieces[] = {
        {"Post", "a traffic light"},      {"Tree", "a tree"},          {"StreetLight", "a lamp post"},
        {"BusShelter", "the shelter"},    {"BusStopSign", "the bus stop sign"}, {"Bollard", "a bollard"},
        {"Building", "a building"},       {"YardFence", "a fence"},    {"Hedge", "a hedge"},
        {"QuayWall", "the quay wall"},    {"TrafficCar", "a car"},     {"ParkedVehicle", "a parked car"},
        {"ObstacleCar", "a car"},         {"Container", "a container"},
    };
    for (const engine::Node* n = &hit; n; n = n->parent()) {
        if (n->compare_tag("trafic")) return "a car";
        for (const Piece& p : pieces)
            if (n->name().rfind(p.name, 0) == 0) return p.words;
    }
    return "";
}

const char* goal_label(GoalKind kind) {
    switch (kind) {
    case GoalKind::Station: return "STATION";
    case GoalKind::Final: return "FINAL STOP";
    case GoalKind::Pump: return "FUEL PUMP";
    case GoalKind::None: break;
    }
    return "";
}

bool fuel_would_run_out(float fuel, float route_left, bool station_pending) {
    // About 20 km/h on average through town, the boarding, the last stop, and a margin.
    const float needed = route_left / 5.5f + (station_pending ? 25.0f : 0.0f) + 15.0f;
    return fuel < 1.2f * needed;
}

int fuel_warning_crossed(float before_share, float now_share) {
    if (before_share > 0.10f && now_share <= 0.10f) return 10;
    if (before_share > 0.25f && now_share <= 0.25f) return 25;
    return 0;
}

void Guide::on_start() {
    // The marks go on a layer of their own over each map picture.
    for (engine::Ref<engine::Node>* holder : {&minimapMarks, &mapMarks}) {
        engine::Node* over = holder->get();
        if (!over || over->name() == "GuideMarks") continue;
        engine::Node* layer = over->create_child("GuideMarks");
        auto* r = layer->add_component<engine::ui::RectTransform>();
        r->set_anchors({0, 0}, {1, 1});
        r->size = {0, 0};
        *holder = layer;
    }
    build_arrow();
    show(arrow, false);
    if (title) show(engine::Ref<engine::Node>(&title->node()), false);
    if (prompt) show(engine::Ref<engine::Node>(&prompt->node()), false);
    if (bayHint) show(engine::Ref<engine::Node>(&bayHint->node()), false);
}

void Guide::build_arrow() {
    if (arrow) return;
    engine::Node* root = engine::Scene::current().create("GuideArrow");
    // A flat arrow lying over the roof, its tip toward -z; bright enough to read in rain and at night.
    const glm::vec3 green{0.2f, 0.95f, 0.35f};
    engine::Node* shaft = engine::add_part(*root, "Shaft", engine::MeshKind::Box, {0, 0, 0.8f}, {0.9f, 0.25f, 1.9f}, green);
    engine::Node* head = engine::add_part(*root, "Head", engine::MeshKind::Cone, {0, 0, -1.0f}, {2.4f, 1.6f, 0.35f}, green);
    head->set_local_euler_degrees({-90, 0, 0});
    for (engine::Node* part : {shaft, head}) {
        auto* r = part->get_component<engine::MeshRenderer>();
        r->emissive = green * 0.6f;
        r->cast_shadows = false;
    }
    arrow = root;
}

bool Guide::link() {
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    engine::Node* level = played_level_root();
    if (!bus || !level || !level->active_in_hierarchy()) return false;
    if (bus == m_bus.get() && level == m_level.get()) return true;
    m_bus = bus;
    m_level = level;
    m_mission = bus->get_component<BusWorking>();
    m_pump = level->find_child("PumpStop");
    m_bays.clear();
    if (engine::Node* bays = level->find_child("Bays"))
        for (std::size_t i = 0; i < bays->child_count(); ++i) m_bays.push_back(bays->child(i));
    std::vector<glm::vec3> points;
    if (engine::Node* route = level->find_child("Route"))
        for (std::size_t i = 0; i < route->child_count(); ++i) points.push_back(route->child(i)->world_position());
    m_route = autopilot::RoutePlan(points);
    m_located = false;
    return true;
}

void Guide::choose_goal() {
    goal = nullptr;
    goal_kind = GoalKind::None;
    engine::Node* next_bay = nullptr;
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_bays.size(); ++i) {
        engine::Node* bay = m_bays[i].get();
        if (!bay || !bay->active_in_hierarchy() || bay_served(*bay)) continue;
        next_bay = bay;
        index = i;
        break;
    }
    if (!next_bay) return;
    const bool last = index + 1 == m_bays.size();
    goal = next_bay;
    goal_kind = last ? GoalKind::Final : GoalKind::Station;

    // The pump, when what is left in the tank would not see the level through.
    engine::Node* pump = m_pump.get();
    TimeerScript* fuel = time.get();
    if (!pump || !pump->active_in_hierarchy() || !fuel || m_route.empty()) return;
    const float bay_along = m_route.nearest_along(flat(next_bay->world_position()));
    float route_left = 0;
    for (const auto& b : m_bays)
        if (b && !bay_served(*b)) route_left = std::max(route_left, m_route.nearest_along(flat(b->world_position())) - m_along);
    const float pump_along = m_route.nearest_along(flat(pump->world_position()));
    const bool pump_ahead = pump_along > m_along - 10.0f;
    if (pump_ahead && fuel_would_run_out(fuel->sec, std::max(route_left, 0.0f), goal_kind == GoalKind::Station) &&
        (pump_along < bay_along || fuel->sec < 45.0f)) {
        goal = pump;
        goal_kind = GoalKind::Pump;
    }
}

void Guide::point_the_way(float dt) {
    engine::Node* bus = m_bus.get();
    engine::Node* target = goal.get();
    // Not while the passengers board or leave (the controls are put away, the door camera is on).
    const bool driving = !vehicleControls || vehicleControls->active_in_hierarchy();
    const bool guiding = bus && target && !level_state().LevelOver && driving;
    show(arrow, guiding);
    if (compass) show(compass, guiding);
    if (!guiding) return;

    const glm::vec2 at = flat(bus->world_position());
    const glm::vec2 goal_at = flat(target->world_position());
    glm::vec2 aim = goal_at;
    goal_distance = glm::length(goal_at - at);
    // A bus or goal thrown out of the world (a broken scene, a physics blow-up) has no way to it.
    if (!std::isfinite(goal_distance)) {
        show(arrow, false);
        if (compass) show(compass, false);
        return;
    }
    if (!m_route.empty()) {
        // Followed from where it was along the route; found afresh at first and when off it
        // (a respawn, a shortcut).
        autopilot::RouteSpot spot;
        if (m_located) spot = m_route.locate(at, m_along, 15.0f, 60.0f);
        if (!m_located || std::abs(spot.offset) > k_on_route) {
            m_along = m_route.nearest_along(at);
            spot = m_route.locate(at, m_along, 0.0f, 0.0f);
        } else {
            m_along = spot.along;
        }
        m_located = true;
        const float goal_along = m_route.nearest_along(goal_at);
        const bool on_route = std::abs(spot.offset) <= k_on_route;
        if (goal_along > m_along + 1.0f) {
            goal_distance = std::max(goal_along - m_along, goal_distance);
            // Down the road; off it, back to it a little way on, not across the blocks.
            const float ahead = on_route ? k_aim_ahead : 8.0f;
            if (goal_along - m_along > ahead) aim = m_route.at(m_along + ahead);
        }
    }

    aim_point = aim;
    // The arrow over the roof, turned toward where to drive; a gentle bob catches the eye.
    const glm::vec2 way = aim - at;
    const float yaw = std::atan2(-way.x, -way.y);
    m_clock += dt;
    glm::vec3 over = bus->world_position() + glm::vec3(0, arrow_height + 0.15f * std::sin(m_clock * 4.0f), 0);
    if (engine::Node* a = arrow.get()) {
        a->set_world_position(over);
        // Its tip raised, so the chase camera behind and above sees its face, not its edge.
        a->set_world_rotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
    }

    // The panel's compass: up is straight ahead, turning as the way turns from the bus's heading.
    const glm::vec2 ahead = flat_dir(bus->forward());
    const float heading = std::atan2(-ahead.x, -ahead.y);
    float turn = glm::degrees(yaw - heading);
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    if (engine::Node* c = compass.get()) {
        engine::Node* needle = c->find_child("Needle");
        if (auto* t = needle ? needle->get_component<engine::Text>() : nullptr) t->set_text(way_glyph(turn));
    }
    if (engine::Text* t = label.get()) {
        char line[64];
        if (goal_distance >= 1000) std::snprintf(line, sizeof line, "%s  %.1f km", goal_label(goal_kind), goal_distance / 1000);
        else std::snprintf(line, sizeof line, "%s  %d m", goal_label(goal_kind), static_cast<int>(goal_distance / 5) * 5);
        t->set_text(line);
        t->color = goal_kind == GoalKind::Pump ? k_pump_color : glm::vec4(1);
    }
}

void Guide::mark(engine::Node* holder, std::size_t& used, glm::vec2 anchor, const char* glyph, glm::vec4 color,
                 float size, bool on_spot) {
    engine::Node* m = holder->child(used);
    if (!m) {
        m = holder->create_child("Mark" + std::to_string(used));
        m->add_component<engine::ui::RectTransform>();
        auto* t = m->add_component<engine::Text>();
        t->alignment = engine::ui::TextAlign::MiddleCenter;
    }
    ++used;
    auto* r = m->get_component<engine::ui::RectTransform>();
    r->set_anchors(anchor, anchor);
    r->pivot = {0.5f, 0.5f};
    // The pin's tip and the flag's pole foot stand on the spot (the flag's cloth flies to the
    // right of its pole: centred, the flag looked a lane off its bay).
    // A goal held on the map's edge (off the map) is drawn whole, centred where it is held.
    if (!on_spot) r->anchored_position = {0, 0};
    else if (glyph == k_marker) r->anchored_position = {0, -size * 0.4f};
    else if (glyph == k_flag) r->anchored_position = {size * 0.3f, -size * 0.4f};
    else r->anchored_position = {0, 0};
    r->size = {size * 1.4f, size * 1.4f};
    auto* t = m->get_component<engine::Text>();
    t->set_text(glyph);
    t->font_size = size;
    t->color = color;
    if (!m->active_self()) m->set_active(true);
}

void Guide::mark_maps() {
    engine::Node* bus = m_bus.get();
    struct MapView {
        engine::Node* holder;
        glm::vec3 centre;
        glm::vec2 right, up; // world directions of the map's right and up, on the ground
        glm::vec2 half;      // metres from the centre to the edges
        float dot, icon;     // sizes of the marks
        bool clamp;          // goals off the map sit on its edge, pointing the way
    };
    std::vector<MapView> views;
    if (engine::Node* holder = minimapMarks.get(); holder && miniMap && holder->active_in_hierarchy()) {
        const engine::Minimap& map = *miniMap;
        glm::vec3 centre = map.node().world_position();
        glm::vec2 up{0, -1};
        if (map.rotate_with_target && map.target) up = flat_dir(map.target->forward());
        views.push_back({holder, centre, {-up.y, up.x}, up, {map.size, map.size}, 10, 30, true});
    }
    if (engine::Node* holder = mapMarks.get(); holder && mapCamera && holder->active_in_hierarchy()) {
        float half_h = 80;
        if (auto* cam = mapCamera->get_component<engine::Camera>()) half_h = cam->ortho_size;
        glm::ivec2 window = engine::Input::window_size();
        float aspect = window.y > 0 ? static_cast<float>(window.x) / static_cast<float>(window.y) : 16.0f / 9.0f;
        views.push_back({holder, mapCamera->world_position(), {1, 0}, {0, -1}, {half_h * aspect, half_h}, 12, 44, true});
    }
    for (MapView& v : views) {
        std::size_t used = 0;
        bool held = false; // the last place() held its spot on the map's edge
        auto place = [&](const glm::vec3& world, bool clamp, glm::vec2& anchor) {
            glm::vec2 d = flat(world) - flat(v.centre);
            glm::vec2 u{glm::dot(d, v.right) / v.half.x, glm::dot(d, v.up) / v.half.y};
            const float edge = std::max(std::abs(u.x), std::abs(u.y));
            held = edge > 0.92f;
            if (held) {
                if (!clamp) return false;
                u *= 0.92f / edge;
            }
            anchor = {0.5f + 0.5f * u.x, 0.5f - 0.5f * u.y};
            return true;
        };
        glm::vec2 anchor;
        // The way there: dots along the route from the bus to the goal.
        if (bus && goal && goal_kind != GoalKind::Pump && !m_route.empty()) {
            const float goal_along = m_route.nearest_along(flat(goal->world_position()));
            const float end = std::min(goal_along, m_along + k_dots_ahead);
            for (float s = std::ceil(m_along / k_dot_spacing) * k_dot_spacing; s < end; s += k_dot_spacing) {
                glm::vec2 p = m_route.at(s);
                if (place({p.x, 0, p.y}, false, anchor)) mark(v.holder, used, anchor, k_dot, k_route_color, v.dot);
            }
        }
        // The goals: the next one bright, the pump always (where there is one).
        if (engine::Node* pump = m_pump.get(); pump && pump->active_in_hierarchy() && place(pump->world_position(), goal_kind == GoalKind::Pump, anchor))
            mark(v.holder, used, anchor, k_drop, k_pump_color, v.icon * (goal_kind == GoalKind::Pump ? 1.0f : 0.7f));
        if (goal && goal_kind != GoalKind::Pump && place(goal->world_position(), v.clamp, anchor))
            mark(v.holder, used, anchor, goal_kind == GoalKind::Final ? k_flag : k_marker, k_goal_color, v.icon, !held);
        for (std::size_t i = used; i < v.holder->child_count(); ++i)
            if (v.holder->child(i)->active_self()) v.holder->child(i)->set_active(false);
    }
}

void Guide::ShowPrompt(std::string line) {
    engine::Log::info("guide: " + line);
    if (!prompt) return;
    prompt->set_text(std::move(line));
    prompt->node().set_active(true);
    m_prompt_left = prompt_seconds;
}

void Guide::watch_mission(float dt) {
    const LevelState& level = level_state();
    if (!m_started && level.starttime) {
        m_started = true;
        m_title_left = 3.0f;
        m_start_prompt = true;
    }
    // The first prompt takes the name's place when that has gone.
    if (m_start_prompt && m_title_left <= 0) {
        m_start_prompt = false;
        ShowPrompt(std::string("Drive to the ") + (goal_kind == GoalKind::Final ? "final stop" : "station") +
                   ": follow the green arrow");
    }
    BusWorking* mission = m_mission.get();
    const bool controls = !vehicleControls || vehicleControls->active_in_hierarchy();
    if (mission && mission->passengerLoaded && !m_aboard_told && controls && !level.LevelOver) {
        m_aboard_told = true;
        ShowPrompt("All aboard! Drive on to the final stop: follow the arrow");
    }
    // Put back at a checkpoint (it left the road): say so, or the jump looks like a fault.
    if (m_bus) {
        const glm::vec3 at = m_bus->world_position();
        if (m_seen_bus && glm::length(at - m_last_bus) > 12.0f && level.starttime && !level.LevelOver)
            ShowPrompt("Off the road: you are back at the last checkpoint. Keep between the kerbs");
        m_last_bus = at;
        m_seen_bus = true;
    }
    // Pushing against something that will not give: say how to get free.
    engine::VehicleController* vehicle = m_bus ? m_bus->get_component<engine::VehicleController>() : nullptr;
    engine::VehicleInput* input = m_bus ? m_bus->get_component<engine::VehicleInput>() : nullptr;
    const bool pushing = vehicle && input && controls && level.starttime && !level.LevelOver &&
                         std::abs(vehicle->speed_kmh()) < 1.0f && input->throttle() > 0.5f && input->brake() == 0;
    m_pushing_for = pushing ? m_pushing_for + dt : 0.0f;
    if (m_pushing_for > 1.5f) {
        engine::Node* block = what_blocks();
        std::string what = block ? obstacle_words(*block) : "";
        if (!what.empty()) what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
        if (block) engine::Log::info("guide: the bus pushes against " + block->path());
        if (what == "A car")
            ShowPrompt("A car is in the way: wait for it to move off, or back up (Down arrow) and steer round it");
        else
            ShowPrompt((what.empty() ? std::string("Something") : what) +
                       " is in the way: back up (Down arrow or the red button), then steer round it");
        m_pushing_for = -6.0f; // not again at once
    }
    if (m_prompt_left > 0) {
        bool covered = false;
        for (const auto& b : banners) covered = covered || (b && b->active_in_hierarchy());
        if (!covered) m_prompt_left -= dt;
        if (prompt) prompt->node().set_active(m_prompt_left > 0 && !covered);
    }
    if (level.LevelOver && prompt && prompt->node().active_self()) prompt->node().set_active(false);

    // The level's name: from the moment the level is there until a little after play begins.
    if (engine::Text* t = title.get()) {
        bool up = !level.LevelOver && (!m_started || m_title_left > 0);
        if (up && t->text.empty() && m_level) {
            auto* content = m_level->get_component<LevelContent>();
            GameManager* gm = GameManager::instance();
            std::string words = gm ? std::string(gm->currentSelectedMode == 1 ? "EASY" : "CHALLENGE") + " LEVEL " +
                                         std::to_string(gm->currentSelectedLevel)
                                   : std::string("LEVEL");
            if (content && !content->title.empty()) words += "\n" + content->title;
            t->set_text(words);
            // The objective dialog that opens the level is headed with its name too.
            if (engine::Text* heading = objectiveTitle.get()) heading->set_text(content && !content->title.empty() ? content->title : words);
            if (TextTyping* body = objectiveBody.get(); body && content && !content->objective.empty())
                body->Retype(content->objective);
        }
        if (m_started) m_title_left -= dt;
        if (t->node().active_self() != up) t->node().set_active(up);
    }
}

void Guide::watch_fuel(float dt) {
    TimeerScript* fuel = time.get();
    if (!fuel) return;
    const float full = fuel->full_supply_minutes() * 60.0f;
    if (full <= 0) return;
    const float share = std::clamp(fuel->sec / full, 0.0f, 1.0f);
    if (fuel->resets() != m_last_refills) {
        m_last_refills = fuel->resets();
        m_fuel_share = 1;
    }
    const LevelState& level = level_state();
    if (level.starttime && !level.LevelOver) {
        if (int crossed = fuel_warning_crossed(m_fuel_share, share)) {
            ++fuel_warnings;
            m_blink_left = k_blink_seconds;
            m_blink_clock = 0;
            const bool pump = m_pump && m_pump->active_in_hierarchy();
            ShowPrompt("Fuel " + std::to_string(crossed) + "% left" +
                       (pump ? ": the pump is marked on the map" : ": hurry to the stop"));
            if (sound) sound->signalBlinkSounds();
        }
        m_fuel_share = share;
    }
    auto* gauge = fuelGauge ? fuelGauge->get_component<engine::Image>() : nullptr;
    if (!gauge) return;
    if (!m_gauge_color_known) {
        m_gauge_color = gauge->color;
        m_gauge_color_known = true;
    }
    glm::vec4 color = m_gauge_color;
    if (m_blink_left > 0) {
        const float before = m_blink_clock;
        m_blink_left -= dt;
        m_blink_clock += dt;
        const bool lit = std::fmod(m_blink_clock, 0.5f) < 0.25f;
        // A tick each time the gauge lights up again.
        if (sound && std::fmod(before, 0.5f) > std::fmod(m_blink_clock, 0.5f) && m_blink_left > 0) sound->signalBlinkSounds();
        if (lit) color = k_warning_color;
    } else if (share <= 0.25f) {
        color = glm::mix(m_gauge_color, k_warning_color, 0.6f);
    }
    gauge->color = color;
}

engine::Node* Guide::what_blocks() const {
    engine::Node* bus = m_bus.get();
    if (!bus) return nullptr;
    float half_length = 4.8f, half_width = 1.25f;
    if (auto* box = bus->get_component<engine::BoxCollider>()) {
        half_length = 0.5f * std::abs(box->size.z * bus->world_scale().z);
        half_width = 0.5f * std::abs(box->size.x * bus->world_scale().x);
    }
    const glm::vec3 fwd = bus->forward(), right = bus->world_rotation() * glm::vec3(1, 0, 0);
    // From just inside the nose to a little beyond it, across its width and at two heights.
    for (float height : {0.8f, 1.8f})
        for (float side : {0.0f, -0.8f, 0.8f}) {
            const glm::vec3 from = bus->world_position() + fwd * (half_length - 0.5f) + right * (side * half_width) +
                                   glm::vec3(0, height, 0);
            if (auto hit = engine::Physics::first_solid_between(from, from + fwd * 2.5f, bus); hit && hit->node)
                return hit->node.get();
        }
    return nullptr;
}

void Guide::coach_parking() {
    BayAdvice advice = BayAdvice::None;
    std::string line;
    engine::Node* bay = goal.get();
    engine::Node* bus = m_bus.get();
    BusWorking* mission = m_mission.get();
    const bool driving = !vehicleControls || vehicleControls->active_in_hierarchy();
    const bool at_a_bay = goal_kind == GoalKind::Station || goal_kind == GoalKind::Final;
    engine::Node* holder = bay && at_a_bay ? bay->child(1) : nullptr;
    // Not while the bar fills (every corner was sensed) nor once the level is over.
    if (bus && holder && driving && !level_state().LevelOver && !(mission && mission->parkingcomplete)) {
        std::array<BayCornerSpot, 4> corners;
        std::size_t found = 0;
        for (std::size_t i = 0; i < holder->child_count() && found < corners.size(); ++i) {
            engine::Node* c = holder->child(i);
            const std::string& tag = c->tag();
            if (tag.size() != 5 || tag.rfind("park", 0) != 0 || !c->active_in_hierarchy()) continue;
            float half = 0.5f;
            if (auto* box = c->get_component<engine::BoxCollider>()) {
                const glm::vec3 size = box->size * c->world_scale();
                half = 0.25f * (std::abs(size.x) + std::abs(size.z));
            }
            corners[found++] = {flat(c->world_position()), half};
        }
        BusFootprint footprint;
        glm::vec3 centre = bus->world_position();
        if (auto* box = bus->get_component<engine::BoxCollider>()) {
            const glm::vec3 size = box->size * bus->world_scale();
            footprint.half_length = 0.5f * std::abs(size.z);
            footprint.half_width = 0.5f * std::abs(size.x);
            centre += bus->world_rotation() * (box->center * bus->world_scale());
        }
        footprint.centre = flat(centre);
        footprint.forward = flat_dir(bus->forward());
        auto* vehicle = bus->get_component<engine::VehicleController>();
        if (found == corners.size()) {
            BayHint hint = bay_hint(corners, flat_dir(bay->forward()), footprint, vehicle ? vehicle->speed_kmh() : 0.0f);
            advice = hint.advice;
            line = std::move(hint.line);
        }
    }
    if (advice != bay_advice && !line.empty()) engine::Log::info("guide: " + line);
    bay_advice = advice;
    if (engine::Text* t = bayHint.get()) {
        if (!line.empty()) t->set_text(line);
        if (t->node().active_self() != !line.empty()) t->node().set_active(!line.empty());
    }
    // One line at a time: the advice says more than "stop here".
    if (!line.empty() && bayHint && stopPrompt && stopPrompt->node().active_self()) stopPrompt->node().set_active(false);
}

void Guide::on_frame() {
    const float dt = engine::Time::delta();
    if (!link()) {
        show(arrow, false);
        if (bayHint) show(engine::Ref<engine::Node>(&bayHint->node()), false);
        return;
    }
    choose_goal();
    point_the_way(dt);
    mark_maps();
    watch_mission(dt);
    watch_fuel(dt);
    coach_parking();
}

BUSWAY_REGISTER(Guide) {
    type.field("compass", &Guide::compass)
        .field("label", &Guide::label)
        .field("prompt", &Guide::prompt)
        .field("title", &Guide::title)
        .field("banners", &Guide::banners)
        .field("fuelGauge", &Guide::fuelGauge)
        .field("time", &Guide::time)
        .field("sound", &Guide::sound)
        .field("minimapMarks", &Guide::minimapMarks)
        .field("miniMap", &Guide::miniMap)
        .field("mapMarks", &Guide::mapMarks)
        .field("mapCamera", &Guide::mapCamera)
        .field("vehicleControls", &Guide::vehicleControls)
        .field("bayHint", &Guide::bayHint)
        .field("stopPrompt", &Guide::stopPrompt)
        .field("objectiveTitle", &Guide::objectiveTitle)
        .field("objectiveBody", &Guide::objectiveBody)
        .field("arrow_height", &Guide::arrow_height)
        .field("prompt_seconds", &Guide::prompt_seconds)
        .op("ShowPrompt", &Guide::ShowPrompt);
}

} // namespace game
