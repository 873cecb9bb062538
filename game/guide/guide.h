#pragma once

// The guide that keeps a player from ever wondering where to go: an arrow over the bus and
// a compass on the panel that point the way to the next goal (the station bay, then the
// final bay, the pump when the fuel would not last) with the distance to it; the goals and
// the way there marked on the minimap and the full-screen map; short prompts when play
// begins, when the passengers are aboard, when the bus pushes against something that
// will not give and when it is put back at a checkpoint; the level's name as it opens; and the low-fuel warnings (the gauge blinks and ticks at a quarter and at a tenth of the tank).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/minimap.h"
#include "engine/ui/text.h"
#include "game/autopilot/route_plan.h"
#include "game/guide/bay_hint.h"
#include "game/menus/text_typing.h"
#include "game/mission/timer_script.h"
#include "game/sound/sound_manager.h"

namespace game {

class BusWorking;

/// What a guide aims at.
enum class GoalKind { None, Station, Final, Pump };

/// The words the panel shows for a goal.
const char* goal_label(GoalKind kind);

/// Whether the fuel left would not see the rest of the level through: `route_left` metres
/// still to drive, a station still to serve or not, `fuel` seconds in the tank. The same
/// reckoning a careful driver makes: town speed, the boarding, the stop at the end, a margin.
bool fuel_would_run_out(float fuel, float route_left, bool station_pending);

/// How a low-fuel threshold was crossed this frame: 0 none, else the threshold (25 or 10).
int fuel_warning_crossed(float before_share, float now_share);

/// What a player would call the solid thing `hit` is part of ("a traffic light", "a car"),
/// from the names of the pieces the town is built of; empty when it has no plain name.
std::string obstacle_words(const engine::Node& hit);

class Guide : public engine::Component {
    BUSWAY_COMPONENT(Guide)
public:
    // Scene-set.
    /// The panel's compass: `compass` turns to point the way, `label` names the goal and its distance.
    engine::Ref<engine::Node> compass;
    engine::Ref<engine::Text> label;
    /// A short line on the road under the bus ("Drive on to the final stop").
    engine::Ref<engine::Text> prompt;
    /// Banners that take the prompt's place on screen (the checkpoint's, the road works'):
    /// while one is up the prompt waits, its time standing still.
    std::vector<engine::Ref<engine::Node>> banners;
    /// The level's name as it opens.
    engine::Ref<engine::Text> title;
    /// The fuel gauge's backing image, blinked by the warnings.
    engine::Ref<engine::Node> fuelGauge;
    engine::Ref<TimeerScript> time;
    engine::Ref<SoundManager> sound;
    /// The minimap's picture (the marks go on a layer over it) and the minimap itself.
    engine::Ref<engine::Node> minimapMarks;
    engine::Ref<engine::Minimap> miniMap;
    /// What covers the screen while the full-screen map is open (the marks go on a layer
    /// over it), and the map's camera.
    engine::Ref<engine::Node> mapMarks;
    engine::Ref<engine::Node> mapCamera;
    /// The driving controls: the after-boarding prompt waits until they are back, and the
    /// arrow and compass are away while they are.
    engine::Ref<engine::Node> vehicleControls;
    /// What to do to finish parking (pull forward, back up, straighten up), and the stop
    /// prompt it stands in for while it shows.
    engine::Ref<engine::Text> bayHint;
    engine::Ref<engine::Text> stopPrompt;
    /// The objective dialog's heading: the level's name goes there.
    engine::Ref<engine::Text> objectiveTitle;
    /// The objective dialog's typed line: the level's own objective replaces the scene's.
    engine::Ref<TextTyping> objectiveBody;
    /// Metres above the bus's origin the arrow floats.
    float arrow_height = 4.1f;
    /// Game seconds a prompt stays up.
    float prompt_seconds = 5.0f;

    // What it shows (tests and the autopilot's report read these).
    GoalKind goal_kind = GoalKind::None;
    engine::Ref<engine::Node> goal;
    /// Metres to the goal the way the road goes.
    float goal_distance = 0;
    /// The spot on the ground (x, z) the arrow points at: the goal, or a point down the road to it.
    glm::vec2 aim_point{0.0f};
    /// The parking advice shown now (None when there is none).
    BayAdvice bay_advice = BayAdvice::None;
    /// Low-fuel warnings given this level.
    int fuel_warnings = 0;
    /// The arrow over the bus (built at start).
    engine::Ref<engine::Node> arrow;

    void on_start() override;
    void on_frame() override;

    /// Shows `line` on the prompt line for `prompt_seconds` of game time.
    void ShowPrompt(std::string line);

private:
    bool link();
    void choose_goal();
    void point_the_way(float dt);
    void mark_maps();
    /// `on_spot`: the glyph's point (a pin's tip, a flag's pole foot) stands on `anchor`;
    /// otherwise the glyph is centred there.
    void mark(engine::Node* holder, std::size_t& used, glm::vec2 anchor, const char* glyph, glm::vec4 color,
              float size, bool on_spot = true);
    void watch_mission(float dt);
    void watch_fuel(float dt);
    void coach_parking();
    /// The solid thing just ahead of the bus's nose that it pushes against, or nullptr.
    engine::Node* what_blocks() const;
    void build_arrow();

    engine::Ref<engine::Node> m_bus;
    engine::Ref<engine::Node> m_level;
    engine::Ref<BusWorking> m_mission;
    engine::Ref<engine::Node> m_pump;
    std::vector<engine::Ref<engine::Node>> m_bays;
    autopilot::RoutePlan m_route;
    float m_along = 0;
    bool m_located = false;
    float m_prompt_left = 0;
    float m_title_left = 0;
    bool m_started = false;
    bool m_start_prompt = false;
    bool m_aboard_told = false;
    float m_fuel_share = 1;
    float m_clock = 0;
    float m_pushing_for = 0;
    glm::vec3 m_last_bus{0.0f};
    bool m_seen_bus = false;
    float m_blink_left = 0;
    float m_blink_clock = 0;
    glm::vec4 m_gauge_color{0.0f};
    bool m_gauge_color_known = false;
    int m_last_refills = 0;
};

} // namespace game
