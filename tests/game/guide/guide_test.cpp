/*
 * Checks the guidance a player gets while driving a level: goals, arrow, minimap marks, prompts,
 * fuel warnings and advice for parking. The first two tests and the one on earnings call plain
 * functions with tables of numbers, while the others run on a gameplay fixture. Some of those hand
 * a whole level to the autopilot and watch from a callback run at every frame, noting what
 * appeared in local variables that are judged once the run is over. The rest load a level, place
 * the bus or a wall themselves, step some frames and read the guide, the canvas or the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_subsystem.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/camera_controller.h"
#include "game/autopilot/level_run.h"
#include "engine/core/stored_settings.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/guide/guide.h"
#include "game/level/game_complete_script.h"
#include "game/level/game_control.h"
#include "game/level/level_manager.h"
#include "game/levels/level_file.h"
#include "game/menus/text_typing.h"
#include "game/state/game_manager.h"
#include "game/world/bus_respawn.h"
#include "game/mission/bus_working.h"
#include "support/gameplay_fixture.h"

namespace {

using game::GoalKind;

// The arguments are shares of a full tank, before and after a step. Reaching a mark counts as
// crossing it: 0.26 to 0.25 gives 25, and the next step, 0.25 to 0.24, gives 0 because it began on
// the mark. That is what keeps a warning from repeating every frame.
TEST(FuelWarning, FiresOnceAtAQuarterAndOnceAtATenth) {
    struct Case {
        float before, now;
        int crossed;
    } cases[] = {
        {0.30f, 0.26f, 0},  {0.26f, 0.25f, 25}, {0.25f, 0.24f, 0}, {0.11f, 0.10f, 10},
        {0.10f, 0.05f, 0},  {0.26f, 0.09f, 10}, // a big step (a long frame) gives the lower one
        {1.00f, 0.50f, 0},  {0.05f, 0.90f, 0},  // a refill warns of nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::fuel_warning_crossed(c.before, c.now), c.crossed) << c.before << " -> " << c.now;
}

// The arguments are the seconds of fuel left, the metres to go and whether the station is still to
// be served. The last case has five seconds left and no way to go, yet expects true, so the
// reckoning must keep a reserve beyond the driving time.
TEST(FuelReckoning, ThePumpIsWorthItOnlyWhenTheTankWouldNotLast) {
    EXPECT_FALSE(game::fuel_would_run_out(300, 400, true)) << "five minutes for 400 m and a station";
    EXPECT_TRUE(game::fuel_would_run_out(60, 400, true));
    EXPECT_FALSE(game::fuel_would_run_out(60, 100, false));
    EXPECT_TRUE(game::fuel_would_run_out(5, 0, false)) << "an empty tank runs out even at the stop";
}

// The lookups below start from the current scene at every call instead of holding nodes, because a
// level is loaded in the middle of a test. They answer with nullptr, false or an empty string when
// a node is absent, so the callbacks can use them in any frame.
class GuidedLevel : public test::GameplayTest {
protected:
    static game::Guide* guide() {
        engine::Node* n = engine::Scene::current().find_path("/Guide");
        return n ? n->get_component<game::Guide>() : nullptr;
    }
    // A node under a hidden parent counts as hidden, and so does a path that leads nowhere. A
    // check that something is not shown therefore also passes if its node has been renamed; change
    // the paths here along with the scene.
    static bool shown(const char* path) {
        engine::Node* n = engine::Scene::current().find_path(path);
        return n && n->active_in_hierarchy();
    }
    /// Loads the first easy level and starts play with the on-screen buttons, as a player would.
    bool start_easy_level_1() {
        // The choice of level is made before the scene loads. It is set in the static start choice
        // and also in a manager that already exists, so that both name mode 1, level 1.
        game::GameManager::start_choice = game::GameManager::StartChoice{1, 1};
        if (game::GameManager* gm = game::GameManager::instance()) {
            gm->currentSelectedMode = 1;
            gm->currentSelectedLevel = 1;
        }
        if (!engine().scenes().load_now(m_gameplay)) return false;
        frames(2);
        engine::Node* hub = engine::Scene::current().find_path("/GameControl");
        auto* panel = hub ? hub->get_component<game::GameControl>() : nullptr;
        if (!panel) return false;
        // The objective is confirmed first and the control scheme chosen second, the order in
        // which a player meets the two; the tests that start play by hand rely on both calls
        // having been made.
        panel->objectiveok();
        panel->ButtonControl();
        return true;
    }
    // An empty string stands for a missing node, a node without a Text and a text that is empty.
    // Comparing with a line that has words in it thus proves that the node exists as well.
    static std::string text_of(const char* path) {
        engine::Node* n = engine::Scene::current().find_path(path);
        auto* t = n ? n->get_component<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
};

// Easy level 1 played through, watching what the guide shows at every frame.
TEST_F(GuidedLevel, PointsToTheStationThenTheFinalStopAndSaysWhatToDoAfterBoarding) {
    // These are filled by the callback, which captures them by reference, and are judged after
    // play_level returns. The flags latch: once a frame has set one, later frames leave it set.
    std::vector<GoalKind> goals;
    std::vector<std::string> prompts;
    std::string title;
    bool stop_prompt_after_boarding = false;
    bool prompt_under_banner = false;
    bool arrow_over_bus = false;
    bool station_marked = false, final_marked = false;
    int route_dots = 0;
    game::autopilot::LevelRunSettings settings;
    settings.each_frame = [&] {
        game::Guide* g = guide();
        if (!g) return;
        // Stores changes, not frames: Station, Station, Final, Final, None becomes Station, Final,
        // None. The prompts below are gathered in the same way.
        if (goals.empty() || goals.back() != g->goal_kind) goals.push_back(g->goal_kind);
        // Keeps the first title seen, since the node may be hidden or hold other text by the time
        // the run ends.
        if (shown("/Canvas/LevelTitle") && title.empty()) title = text_of("/Canvas/LevelTitle");
        std::string p = shown("/Canvas/GuidePrompt") ? text_of("/Canvas/GuidePrompt") : "";
        // The prompt and a banner share their place on screen: one at a time.
        if (!p.empty() && (shown("/Canvas/CheckPointBanner") || shown("/Canvas/HurdleWarning"))) prompt_under_banner = true;
        if (!p.empty() && (prompts.empty() || prompts.back() != p)) prompts.push_back(p);
        engine::Node* bus = engine::Scene::find_with_tag("Player");
        auto* mission = bus ? bus->get_component<game::BusWorking>() : nullptr;
        // Once the passengers are aboard and the bus may drive, there is no stop to make at
        // the station (the final bay, far off, is the next).
        if (mission && mission->passengerLoaded && shown("/Canvas/VehicleUiControls") && g->goal_distance > 60 &&
            shown("/Canvas/StopHereText"))
            stop_prompt_after_boarding = true;
        if (bus && g->arrow && g->arrow->active_in_hierarchy()) {
            // The arrow counts as over the bus when it is less than 0.5 m off on the ground plane
            // and more than 3 m up. One such frame is enough, so this shows that the arrow gets
            // there, not that it stays.
            glm::vec3 d = g->arrow->world_position() - bus->world_position();
            arrow_over_bus = arrow_over_bus || (glm::length(glm::vec2(d.x, d.z)) < 0.5f && d.y > 3.0f);
        }
        // The minimap's marks: the goal's icon and the dots of the way there.
        if (engine::Node* marks = engine::Scene::current().find_path("/Canvas/Minimap/GuideMarks")) {
            // Counted afresh in each frame; the largest count of a single frame is kept, as adding
            // frames together would pass the check with one dot shown for long enough.
            int dots = 0;
            for (std::size_t i = 0; i < marks->child_count(); ++i) {
                engine::Node* m = marks->child(i);
                // Marks that are switched off are passed over, so an icon or dot left in the tree
                // from an earlier frame is not taken for one on the map.
                if (!m->active_self()) continue;
                std::string glyph = m->get_component<engine::Text>()->text;
                // An icon counts for its stop only if the guide's goal is of that kind in the same
                // frame, so the wrong icon for the current goal leaves the flag unset.
                if (glyph == "\xef\x81\x81") station_marked = station_marked || g->goal_kind == GoalKind::Station;
                if (glyph == "\xef\x80\xa4") final_marked = final_marked || g->goal_kind == GoalKind::Final;
                if (glyph == "\xef\x84\x91") ++dots;
            }
            route_dots = std::max(route_dots, dots);
        }
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    // Stops here unless the level was won, because the checks below on the final stop, the result
    // panel and the cash need a finished level.
    ASSERT_EQ(run.outcome, "won") << run.reason;

    // Station first, then the final stop, then nothing once the level is over.
    std::vector<GoalKind> order;
    // Drops the gaps without a goal and joins what they separated: None, Station, None, Station,
    // Final, None gives Station, Final. Only the first and last entries are checked after this, so
    // a detour to the pump between them is allowed.
    for (GoalKind k : goals)
        if (k != GoalKind::None && (order.empty() || order.back() != k)) order.push_back(k);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], GoalKind::Station);
    EXPECT_EQ(order.back(), GoalKind::Final);
    EXPECT_EQ(goals.back(), GoalKind::None);

    EXPECT_EQ(title, "EASY LEVEL 1\nHigh Street");
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_NE(prompts.front().find("station"), std::string::npos) << prompts.front();
    bool told_to_drive_on = false;
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a test of how the prompt begins.
    for (const std::string& p : prompts) told_to_drive_on = told_to_drive_on || p.rfind("All aboard!", 0) == 0;
    EXPECT_TRUE(told_to_drive_on);
    EXPECT_FALSE(stop_prompt_after_boarding) << "\"APPLY BRAKES AND STOP HERE\" with nothing left to stop for";
    EXPECT_TRUE(arrow_over_bus);
    EXPECT_FALSE(prompt_under_banner) << "a prompt written over the checkpoint banner";
    EXPECT_TRUE(station_marked);
    EXPECT_TRUE(final_marked);
    EXPECT_GT(route_dots, 5);

    // The result says what the level paid beside the new total, and the panel agrees with it.
    const std::string total = text_of("/Canvas/LevelCompDialog/Panel/TotalCash");
    // The first number is the fixed reward of an easy level, the second what the run really
    // earned, so money from checkpoints shows up in the expected line without being known
    // beforehand.
    EXPECT_EQ(text_of("/Canvas/LevelCompDialog/Panel/Earned"), game::earned_line(11000, run.cash_earned));
    EXPECT_EQ(text_of("/Canvas/CashBox/Cash"), total);
    // The panel, the cash box and the stored setting must agree, which ties the figures on screen
    // to what is saved.
    EXPECT_EQ(total, std::to_string(engine::StoredSettings::get_int("cash")));
}

// Rectangles that merely touch do not overlap: one ending at x = 100 and one starting at x = 100
// give false. An inside-out rectangle, with min above max, overlaps nothing of ordinary size.
bool overlap(const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// The screen rectangle round unit boxes placed by `parts`' transforms, seen through `camera`.
engine::ui::ScreenRect on_screen(engine::Camera& camera, const std::vector<glm::mat4>& parts, glm::vec2 screen) {
    engine::View v = camera.make_view(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Starts inside out, so that the first corner sets both ends. With no parts it stays so and
    // would seem clear of everything, which is why the caller checks that the bus has a body.
    engine::ui::ScreenRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::mat4& m : parts)
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k pick the sign on x, y and z, so 0 to 7 visits each corner of
            // the unit box once: k = 5 is binary 101 and gives (0.5, -0.5, 0.5).
            glm::vec4 corner(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f, 1.0f);
            glm::vec4 clip = v.projection * v.view * m * corner;
            // The division by w gives the perspective. It holds for corners in front of the
            // camera; nothing here clips a corner behind it.
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            // Maps -1..1 to pixels and turns y over, since it grows upward there and downward on
            // the screen. At 1280x720 the point (0, 0) lands on (640, 360), and y = 1 on the top
            // edge, 0.
            glm::vec2 px{(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
            r.min = glm::min(r.min, px);
            r.max = glm::max(r.max, px);
        }
    return r;
}

// As a level opens, its name (and the prompts that take its place) stand clear of the arrow
// over the bus, of the bus itself and of every button of the panel, on a 16:9 and on
// wider phone screens.
TEST_F(GuidedLevel, TheLevelsNameAndThePromptsStandClearOfTheArrowTheBusAndTheButtons) {
    ASSERT_TRUE(start_easy_level_1());
    frames(5);
    ASSERT_TRUE(shown("/Canvas/LevelTitle"));
    game::Guide* g = guide();
    ASSERT_TRUE(g && g->arrow && g->arrow->active_in_hierarchy());
    engine::Scene& scene = engine::Scene::current();
    auto* cams = scene.find_path("/Cameras")->get_component<game::CameraController>();
    ASSERT_TRUE(cams && cams->chaseCam && cams->chaseCam->camera_node);
    // The rectangles below are measured through this camera, so it is snapped before it is used,
    // and no frame runs between that and the measuring.
    cams->chaseCam->Snap();
    auto* camera = cams->chaseCam->camera_node->get_component<engine::Camera>();
    ASSERT_TRUE(camera);
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    ASSERT_TRUE(bus);

    // Both lists hold matrices that place a unit box, the form on_screen takes. The arrow's
    // children are used as they are; the bus is described by its colliders instead of its visible
    // parts.
    std::vector<glm::mat4> arrow, body;
    for (std::size_t i = 0; i < g->arrow->child_count(); ++i) arrow.push_back(g->arrow->child(i)->world_matrix());
    for (auto* box : bus->get_components<engine::BoxCollider>())
        if (!box->is_trigger)
            body.push_back(bus->world_matrix() * glm::translate(glm::mat4(1.0f), box->center) *
                           glm::scale(glm::mat4(1.0f), box->size));
    ASSERT_FALSE(body.empty());

    std::vector<engine::Node*> buttons;
    // Walks the canvas with a stack instead of recursion. A hidden node is dropped together with
    // all below it, so the list holds just the buttons a player could see now.
    std::vector<engine::Node*> todo{scene.find_path("/Canvas")};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (!n || !n->active_in_hierarchy()) continue;
        if (n->get_component<engine::ui::Button>()) buttons.push_back(n);
        for (std::size_t i = 0; i < n->child_count(); ++i) todo.push_back(n->child(i));
    }
    // With few or no buttons found the loop below would pass without having compared much, so a
    // plausible number is demanded first.
    ASSERT_GT(buttons.size(), 10u);

    engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
    ASSERT_TRUE(ui);
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(1600, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // Set before anything is measured, so that the layout of the texts and buttons and the
        // projection of the bus and arrow refer to the same size in pixels.
        ui->set_screen_size(screen);
        const engine::ui::ScreenRect over_bus = on_screen(*camera, arrow, screen);
        const engine::ui::ScreenRect the_bus = on_screen(*camera, body, screen);
        for (const char* line : {"/Canvas/LevelTitle", "/Canvas/GuidePrompt"}) {
            engine::Node* n = scene.find_path(line);
            ASSERT_TRUE(n);
            const bool was = n->active_self();
            // The two lines take turns on screen, so the hidden one is switched on for as long as
            // it takes to read its place. The rectangle is copied before the old state is put
            // back, and the next line is then measured with this one as it was.
            n->set_active(true);
            const engine::ui::LayoutEntry* e = ui->events().layout().find(n);
            ASSERT_TRUE(e) << line;
            const engine::ui::ScreenRect r = e->frame.rect();
            n->set_active(was);
            EXPECT_FALSE(overlap(r, over_bus)) << line << " covers the arrow over the bus";
            EXPECT_FALSE(overlap(r, the_bus)) << line << " covers the bus";
            for (engine::Node* b : buttons) {
                const engine::ui::LayoutEntry* be = ui->events().layout().find(b);
                // A button without an entry in the layout has no rectangle to compare and is
                // passed over.
                if (be) {
                    EXPECT_FALSE(overlap(r, be->frame.rect())) << line << " covers " << b->path();
                }
            }
        }
    }
}

// In every level the way shown to the final stop ends in the final bay's own lane: the
// route's last point lies in the bay, the route's last stretch runs along that lane, and the
// arrow, coming up to the bay, points along it (not into the lane beside it).
TEST_F(GuidedLevel, TheWayToTheFinalStopEndsInTheFinalBaysLane) {
    // Faults are gathered as text instead of failing at the first, so one run over the 20 levels
    // names every spot that needs mending. The ASSERT lines still end the test at once, because
    // nothing after them would make sense.
    std::vector<std::string> problems;
    for (int mode : {1, 2}) {
        for (int level = 1; level <= 10; ++level) {
            ASSERT_TRUE(load_level(mode, level));
            engine::Node* hub = engine::Scene::current().find_path("/GameControl");
            auto* panel = hub ? hub->get_component<game::GameControl>() : nullptr;
            ASSERT_TRUE(panel);
            panel->objectiveok();
            panel->ButtonControl();
            engine::Node* root = game::played_level_root();
            engine::Node* bus = engine::Scene::find_with_tag("Player");
            ASSERT_TRUE(root && bus);
            engine::Node* bays = root->find_child("Bays");
            engine::Node* route = root->find_child("Route");
            // The code below relies on this shape: exactly two bays, the station first and the
            // final one second, and a route of at least two points, so that it has a last stretch.
            ASSERT_TRUE(bays && route && bays->child_count() == 2 && route->child_count() > 1);
            engine::Node* station = bays->child(0);
            engine::Node* final = bays->child(1);
            const std::string where = std::string(mode == 1 ? "easy " : "challenge ") + std::to_string(level) + ": ";

            // Across and along the final bay, from its middle (the bus faces its -z).
            const glm::vec3 centre = final->world_position();
            const glm::vec3 ahead = final->forward();
            const glm::vec3 right = final->right();
            // The y of the flat point holds the world's z. For a bay at x = 10, z = -50 facing -z,
            // the point (11, -53) is 1 m across, to the right, and 3 m along, ahead of the middle.
            // Height is left out on both sides.
            auto across = [&](glm::vec2 p) { return glm::dot(glm::vec3(p.x, 0, p.y) - glm::vec3(centre.x, 0, centre.z), right); };
            auto along = [&](glm::vec2 p) { return glm::dot(glm::vec3(p.x, 0, p.y) - glm::vec3(centre.x, 0, centre.z), ahead); };
            constexpr float lane = 1.7f; // half the bay's width
            auto flat = [](const glm::vec3& v) { return glm::vec2(v.x, v.z); };

            const glm::vec2 end = flat(route->child(route->child_count() - 1)->world_position());
            if (std::abs(across(end)) > lane || std::abs(along(end)) > 5.6f)
                problems.push_back(where + "the route ends outside the final bay");
            // The last 25 m of the route, back from its end.
            float back = 0;
            // Goes from the last point toward the first. The length is added before the point is
            // tested, so the point that takes the sum past 25 m is still checked: with points 10 m
            // apart, those 10, 20 and 30 m back are. Stopping at i = 0 keeps the unsigned i - 1
            // from wrapping round.
            for (std::size_t i = route->child_count() - 1; i > 0 && back < 25.0f; --i) {
                const glm::vec2 p = flat(route->child(i - 1)->world_position());
                back += glm::length(flat(route->child(i)->world_position()) - p);
                if (std::abs(across(p)) > lane)
                    problems.push_back(where + route->child(i - 1)->name() + ", on the way into the final bay, is off its lane");
            }

            // The station served, the final bay open, the bus coming up to it in its lane.
            station->child(0)->set_active(false);
            final->set_active(true);
            // A kinematic body is not moved by forces or gravity, so the bus stays where the loop
            // puts it while the frames run.
            if (auto* body = bus->get_component<engine::RigidBody>()) body->is_kinematic = true;
            for (float short_of : {25.0f, 10.0f}) {
                bus->set_world_rotation(final->world_rotation());
                // Set back from the bay's middle against its direction and raised 0.3 m. The bus
                // takes the bay's rotation too, so it stands in the lane facing the right way.
                bus->set_world_position(centre + glm::vec3(0, 0.3f, 0) - ahead * short_of);
                // The guide works out its goal and aim while frames run, so some must pass between
                // moving the bus and reading them.
                frames(3);
                game::Guide* g = guide();
                ASSERT_TRUE(g);
                const std::string at = where + std::to_string(static_cast<int>(short_of)) + " m short: ";
                // Without the final stop as goal the aim point belongs to some other place, so it
                // is not judged; the loop goes on with the next distance.
                if (g->goal_kind != GoalKind::Final) {
                    problems.push_back(at + "the guide does not lead to the final stop");
                    continue;
                }
                // The aim must lie in the lane and at least 1 m ahead of the bus's own position:
                // 25 m short, the bus is at -25 along the bay and the aim must be at -24 or
                // beyond.
                if (std::abs(across(g->aim_point)) > lane || along(g->aim_point) < -short_of + 1.0f)
                    problems.push_back(at + "the arrow does not point along the bay's lane");
            }
        }
    }
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all;
}

// The objective dialog that opens a level types that level's own line, what is new in it,
// in place of the scene's general one.
TEST_F(GuidedLevel, TheObjectiveDialogSaysWhatIsNewInTheLevel) {
    for (int level : {1, 4}) {
        SCOPED_TRACE(level);
        std::string error;
        auto file = game::LevelFile::read(*game::level_path(game::level_name(1, level)), error);
        ASSERT_TRUE(file) << error;
        ASSERT_FALSE(file->objective.empty());
        std::string message, typed, heading;
        game::autopilot::LevelRunSettings settings;
        // Two seconds of game time are enough to see the dialog. The level is not meant to be
        // finished, so the outcome of the run is not looked at.
        settings.max_game_seconds = 2;
        settings.each_frame = [&] {
            engine::Node* body = engine::Scene::current().find_path("/Canvas/ObjectiveDialoge/Panel/Body");
            // The full line is taken from the typing component and the visible part from the text
            // beside it, since the text may be incomplete in whichever frame comes last.
            if (auto* typing = body ? body->get_component<game::TextTyping>() : nullptr) message = typing->message;
            typed = text_of("/Canvas/ObjectiveDialoge/Panel/Body");
            heading = text_of("/Canvas/ObjectiveDialoge/Panel/Title");
        };
        game::autopilot::play_level(engine(), m_gameplay, 1, level, settings);
        EXPECT_EQ(heading, file->title);
        EXPECT_EQ(message, file->objective);
        // Whatever was typed before the dialog closed is the start of the level's line.
        EXPECT_EQ(file->objective.rfind(typed, 0), 0u) << "typed \"" << typed << "\"";
    }
}

// The node that is hit is the innermost piece, and names such as Post or Body say little to a
// player. The words must come from farther up the tree, here as much as three levels, and a thing
// of no known kind gives an empty string.
TEST_F(GuidedLevel, NamesWhatTheBusPushesAgainstByThePieceItIsPartOf) {
    engine::Scene& scene = engine::Scene::current();
    engine::Node* junction = scene.create("JunctionFourWay");
    engine::Node* post = junction->create_child("Pole2")->create_child("Housing")->create_child("Post");
    engine::Node* car = scene.create("Car7");
    car->set_tag("trafic");
    engine::Node* body = car->create_child("Body");
    engine::Node* trunk = scene.create("Tree")->create_child("Trunk");
    engine::Node* wall = scene.create("Wall");
    struct Case {
        engine::Node* hit;
        const char* words;
    } cases[] = {{post, "a traffic light"}, {body, "a car"}, {trunk, "a tree"}, {wall, ""}};
    for (const Case& c : cases) EXPECT_EQ(game::obstacle_words(*c.hit), c.words) << c.hit->path();
}

// The second number less the first is the bonus: 11400 - 11000 = 400. When it is zero or below, as
// with 21000 - 22000, the part about checkpoints is left out.
TEST(EarnedLine, NamesTheRewardAndWhatTheCheckpointsPaid) {
    EXPECT_EQ(game::earned_line(11000, 11000), "Reward 11000");
    EXPECT_EQ(game::earned_line(11000, 11400), "Reward 11000  +  checkpoints 400");
    EXPECT_EQ(game::earned_line(22000, 21000), "Reward 22000") << "cash spent meanwhile is no negative bonus";
}

TEST_F(GuidedLevel, SaysHowToGetFreeWhenTheBusPushesAgainstAWall) {
    ASSERT_TRUE(start_easy_level_1());
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    ASSERT_TRUE(bus);
    engine::Node* wall = engine::Scene::current().create("Wall");
    // The box is 3 m high and raised by half of that, so its foot is level with the bus's origin.
    // At 1 m thick and 7 m ahead, its near face is 6.5 m from that origin.
    wall->set_world_position(bus->world_position() + bus->forward() * 7.0f + glm::vec3(0, 1.5f, 0));
    wall->set_world_rotation(bus->world_rotation());
    wall->add_component<engine::BoxCollider>()->size = {8, 3, 1};
    engine::Input::press_key(SDL_SCANCODE_UP);
    // 480 frames, or eight seconds at 60 a second: time to roll up to the wall and then to push
    // against it long enough to be told.
    frames(60 * 8);
    // The key state is static and outlives this test, so the key is let go before the check.
    engine::Input::release_key(SDL_SCANCODE_UP);
    EXPECT_TRUE(engine::Log::contains(
        "guide: Something is in the way: back up (Down arrow or the red button), then steer round it"));
}

// The bus stood still a little short of the station bay and a little past it: the line over
// the parking bar says which way to move and how far, in place of "stop here".
TEST_F(GuidedLevel, TellsADriverShortOfTheBayOrPastItWhichWayToMove) {
    ASSERT_TRUE(start_easy_level_1());
    frames(2);
    game::Guide* g = guide();
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    ASSERT_TRUE(g && bus && g->goal);
    ASSERT_EQ(g->goal_kind, GoalKind::Station);
    engine::Node* bay = g->goal.get();
    auto* body = bus->get_component<engine::RigidBody>();
    ASSERT_TRUE(body);
    struct Case {
        float along;
        game::BayAdvice advice;
        const char* line;
    } cases[] = {
        {-2.6f, game::BayAdvice::PullForward, "PULL FORWARD 2 m: both front corners missed"},
        {3.6f, game::BayAdvice::BackUp, "BACK UP 3 m: past the bay, both rear corners missed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        body->is_kinematic = true;
        // The advice depends on the speed as well as the place: a bus still rolling in short of
        // the bay is told nothing. It must be at rest for the first case.
        body->set_velocity(glm::vec3(0.0f));
        bus->set_world_rotation(bay->world_rotation());
        bus->set_world_position(bay->world_position() + bay->forward() * c.along + glm::vec3(0, 0.3f, 0));
        frames(30);
        EXPECT_EQ(g->bay_advice, c.advice);
        EXPECT_TRUE(shown("/Canvas/BayHint"));
        EXPECT_EQ(text_of("/Canvas/BayHint"), c.line);
        EXPECT_FALSE(shown("/Canvas/StopHereText")) << "one line at a time";
    }
    // Driven off toward the start again: no advice is left behind.
    bus->set_world_position(bay->world_position() - bay->forward() * 60.0f + glm::vec3(0, 0.3f, 0));
    // The bus is now 60 m before the bay, and the old advice must go by itself, with no new advice
    // to take its place.
    frames(5);
    EXPECT_EQ(g->bay_advice, game::BayAdvice::None);
    EXPECT_FALSE(shown("/Canvas/BayHint"));
}

TEST_F(GuidedLevel, WarnsAtAQuarterOfTheTankAndSendsTheBusToThePump) {
    // Easy level 1 has a pump; the tank is drained to just over a quarter as play begins.
    std::vector<GoalKind> goals;
    bool gauge_blinked = false;
    game::autopilot::LevelRunSettings settings;
    settings.max_game_seconds = 40;
    bool drained = false;
    settings.each_frame = [&] {
        game::Guide* g = guide();
        if (!g || !g->time) return;
        // Waits until the clock is filled and the station is the goal, then drains once. Doing it
        // again in later frames would hold the tank at 26 % and the quarter would never be
        // crossed.
        if (!drained && g->time->sec > 0 && g->goal_kind == GoalKind::Station) {
            // sec is in seconds and the supply in minutes. If a full tank lasted 5 minutes, this
            // would leave 78 of 300 seconds, 3 above the quarter mark at 75.
            g->time->sec = 0.26f * g->time->full_supply_minutes() * 60.0f;
            drained = true;
        }
        if (goals.empty() || goals.back() != g->goal_kind) goals.push_back(g->goal_kind);
        engine::Node* gauge = engine::Scene::current().find_path("/Canvas/FuelGauge");
        if (auto* image = gauge ? gauge->get_component<engine::Image>() : nullptr)
            gauge_blinked = gauge_blinked || image->color.r > 0.8f;
    };
    game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    // If the tank was never drained, the checks below would say nothing about the warning, so the
    // test ends here.
    ASSERT_TRUE(drained);
    game::Guide* g = guide();
    ASSERT_TRUE(g);
    EXPECT_GE(g->fuel_warnings, 1);
    EXPECT_TRUE(gauge_blinked);
    // Asks that the pump was the goal at some moment, not that it was the last; the guide may have
    // moved on since.
    EXPECT_TRUE(std::find(goals.begin(), goals.end(), GoalKind::Pump) != goals.end())
        << "a quarter of a tank does not see the level through: the pump comes first";
}

TEST_F(GuidedLevel, SaysWhatHappenedWhenTheBusIsPutBackAtACheckpoint) {
    game::autopilot::LevelRunSettings settings;
    settings.max_game_seconds = 40;
    bool put_back = false;
    settings.each_frame = [&] {
        engine::Node* bus = engine::Scene::find_with_tag("Player");
        game::BusRespawn* respawn = game::BusRespawn::find();
        // Well past the first checkpoint, the bus leaves the road and is put back there.
        if (put_back || !bus || !respawn || bus->world_position().z > -60.0f) return;
        // Calls the respawn directly in place of steering off the road. The drive goes toward -z,
        // so the test above holds this back until z is -60 or less, and the flag makes it happen
        // once.
        respawn->Respawn();
        put_back = true;
    };
    game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    ASSERT_TRUE(put_back);
    EXPECT_TRUE(engine::Log::contains(
        "guide: Off the road: you are back at the last checkpoint. Keep between the kerbs"));
}

} // namespace
