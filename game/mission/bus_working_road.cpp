// The bus's answers to the road's volumes other than the bays: passengers hit at speed,
// the pump, traffic cars, water, checkpoints and their dollar shower, hurdles and rain.
#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "game/mission/bus_working.h"

#include <algorithm>
#include <cmath>
#include "game/mission/canvas_point.h"
#include "game/world/crossing_walker.h"
#include "game/state/level_record.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "game/state/cash.h"
#include "game/world/detect_player_ahead.h"

namespace game {

namespace {

/// Above this speed (units a second) touching a waiting passenger fails the level.
constexpr float k_hit_speed = 3.0f;
/// Above this speed a collision plays the hit sound.
constexpr float k_bump_speed = 2.0f;
constexpr double k_fail_delay = 0.4;
constexpr double k_pump_reshow = 10.0;
/// A pump volume that reports the bus this soon after it came back found the bus still
/// standing in it: the first physics step after the volume returns.
constexpr double k_pump_overlap = 0.1;
constexpr int k_checkpoint_cash = 200;
/// Metres behind a traffic car's middle from which the bus counts as following it.
constexpr float k_behind_a_car = 3.0f;
constexpr int k_dollar_icons = 10;
// The first icon also waits one gap, so with ten icons the last starts about 1.0 second after the
// checkpoint and lands about 1.5 seconds after it. A flight lasts five gaps, so about five icons
// are in the air together.
constexpr double k_dollar_gap = 0.1;
constexpr float k_dollar_flight = 0.5f;

/// Puts a dollar icon on the spot `start` marks: where it is drawn when both are widgets on
/// a canvas, else at its position.
void place_icon(engine::Node& icon, const engine::Node& start) {
    // The icon has to start in the same space as its target. MoveAction converts the cash text
    // through canvas_point too, so both ends of the flight are in reference pixels.
    if (auto at = canvas_point(start)) icon.set_world_position(glm::vec3(*at, 0.0f));
    else icon.set_world_position(start.world_position());
}

// Gives null both for an empty reference and for a node without an animator, so callers need only
// one test.
engine::Animator* animator_of(const engine::Ref<engine::Node>& node) {
    return node ? node->get_component<engine::Animator>() : nullptr;
}

} // namespace

// The length covers all three axes, so falling counts as speed too. Without a rigid body the speed
// is 0, and neither the passenger hit nor the bump sound can happen.
float BusWorking::bus_speed() const {
    auto* body = get_component<engine::RigidBody>();
    return body ? glm::length(body->velocity()) : 0.0f;
}

void BusWorking::hit_passenger(engine::Node& volume) {
    if (!volume.compare_tag("passenger") || bus_speed() <= k_hit_speed) return;
    volume.set_tag("Untagged");
    const bool on_crossing = volume.get_component<CrossingWalker>() != nullptr;
    if (levelFailReason) levelFailReason->set_text(on_crossing ? "You hit someone on the crossing" : "You hit the passengers");
    if (sound) sound->BusHitSound();
    call_later("LevelFailDelay", k_fail_delay);
}

void BusWorking::LevelFailDelay() {
    if (gamecond) gamecond->LevelFail();
}

void BusWorking::enter_pump(engine::Node& pump) {
    if (BusHold* hold = level_state().bus_hold()) hold->StopVehicle(true);
    pump.set_active(false);
    start_routine(ResetPumpParking(&pump));
    float panel_length = 0;
    if (engine::Animator* panel = animator_of(fuelBars)) {
        panel->set_bool("open", true);
        panel_length = panel->current_state_length(0);
    }
    call_later("SetFuelBar", panel_length);
}

engine::Routine BusWorking::ResetPumpParking(engine::Ref<engine::Node> pump) {
    co_await engine::wait_seconds(k_pump_reshow);
    // The node may have gone during the ten seconds, so the reference is tested after the wait.
    if (!pump) co_return;
    pump->set_active(true);
    m_pump_back = pump;
    m_pump_back_at = engine::Time::time();
}

// Both the node and the time must match. If this pump came back at 50.0, a report at 50.02 means
// the bus never left, while one at 50.2 is a new visit.
bool BusWorking::still_at_pump(const engine::Node& pump) const {
    return m_pump_back.get() == &pump && engine::Time::time() - m_pump_back_at < k_pump_overlap;
}

void BusWorking::SetFuelBar() {
    if (time) time->ResetTime();
}

void BusWorking::enter_traffic(engine::Node& car) {
    std::erase_if(m_held_cars, [](const auto& c) { return !c; }); // cars gone from the scene
    for (const auto& held : m_held_cars)
        if (held.get() == &car) return;
    // Behind the car's tail: the bus follows it, and it drives on.
    if (glm::dot(node().world_position() - car.world_position(), car.forward()) < -k_behind_a_car) return;
    m_held_cars.push_back(&car);
    if (auto* agent = car.get_component<engine::NavAgent>()) traficspeed = agent->current_speed();
    if (auto* mover = car.get_component<engine::PathMover>()) mover->set_speed(0);
}

void BusWorking::leave_traffic(engine::Node& car) {
    const auto held = std::find_if(m_held_cars.begin(), m_held_cars.end(), [&](const auto& c) { return c.get() == &car; });
    if (held == m_held_cars.end()) return;
    m_held_cars.erase(held);
    resume_traffic_car(car, traficspeed);
}

void BusWorking::enter_checkpoint(engine::Node& point) {
    point.set_active(false);
    if (busRespawn) busRespawn->busPosition = &point;
    if (checkPoint) {
        checkPoint->set_active(true);
        call_later("HideCheckPoint", 2.0);
    }
    start_routine(PlayDollarAnimation(dollarPrefab, k_dollar_icons, 0));
    const int cash = add_cash(k_checkpoint_cash);
    if (cashEarned) cashEarned->set_text(std::to_string(cash));
    if (sound) sound->playCheckPointsound();
}

void BusWorking::HideCheckPoint() {
    if (checkPoint) checkPoint->set_active(false);
}

engine::Routine BusWorking::PlayDollarAnimation(engine::Ref<engine::Node> startPosition, int iterations, int counter) {
    // One icon each round; the chain ends when stop_routines() ends its current round.
    for (; counter < iterations; ++counter) {
        co_await engine::wait_seconds(k_dollar_gap);
        // The holder is looked up again each round: the first child of the camera controller's
        // node if there is one, otherwise the parent of the starting mark.
        engine::Node* holder = camcontrol && camcontrol->node().child(0) ? camcontrol->node().child(0)
                               : startPosition                           ? startPosition->parent()
                                                                         : nullptr;
        engine::Node* icon = engine::Templates::instantiate("DollarIcon", holder);
        if (!icon) co_return;
        // The icon is placed while it is still inactive, so it does not flash at the template's
        // position, and a component that reads the position when enabled, as CanvasPinned does,
        // finds the right one.
        if (startPosition) place_icon(*icon, *startPosition);
        icon->set_active(true);
        // Without a cash text the target is null. MoveAction then aims at the icon's own place,
        // and DestroyDollar still removes it at the end.
        MoveAction(icon, cashEarned ? &cashEarned->node() : nullptr, k_dollar_flight, engine::Ease::InBack,
                   "DestroyDollar");
    }
}

void BusWorking::MoveAction(engine::Node* obj, engine::Node* pos, float seconds, engine::Ease curve,
                            const std::string& onComplete) {
    if (!obj) return;
    glm::vec3 to = pos ? pos->world_position() : obj->world_position();
    // A widget on a canvas: the flight runs between the widgets as they are drawn.
    if (pos) {
        if (auto at = canvas_point(*pos)) to = glm::vec3(*at, 0.0f);
    }
    // Completion is reported to the bus's node, not to the moving one, and carries `obj` along,
    // which is how DestroyDollar knows which icon to remove.
    engine::Tween::move_to(obj, glm::vec2(to.x, to.y), seconds, curve)
        .loop(engine::TweenLoop::None)
        .on_complete(&node(), onComplete, obj);
}

void BusWorking::DestroyDollar(engine::Node* dollar) {
    // The text is read from the store instead of counted up, so the order in which icons land does
    // not matter.
    if (cashEarned) cashEarned->set_text(std::to_string(engine::StoredSettings::get_int(keys::cash)));
    if (dollar) engine::destroy(dollar);
}

void BusWorking::enter_hurdle(engine::Node& hurdle) {
    if (warning) {
        warning->set_active(true);
        call_later("HideWarning", 3.0);
    }
    // Only the collider is disabled. The hurdle's node has to stay active, or the children
    // switched on next would not show.
    if (auto* box = hurdle.get_component<engine::BoxCollider>()) box->set_enabled(false);
    for (std::size_t i = 0; i < hurdle.child_count(); ++i) hurdle.child(i)->set_active(true);
}

void BusWorking::HideWarning() {
    if (warning) warning->set_active(false);
}

void BusWorking::weather(bool raining) {
    if (rainEffect) rainEffect->set_active(raining);
    if (engine::Animator* light = animator_of(directionalLight)) {
        // The two parameters are written together as opposites, so the light is never asked to be
        // bright and dim at once.
        light->set_bool("islight", !raining);
        light->set_bool("isdim", raining);
    }
}

void BusWorking::on_collision_enter(const engine::Collision& collision) {
    engine::Log::info("colllider with");
    if (bus_speed() > k_bump_speed) {
        engine::Log::info("colllider with after");
        if (sound) sound->BusHitSound();
        // The knock shakes the camera, harder the harder the bus met it (the road under the
        // wheels pushes straight up: it is no knock).
        const float into = std::abs(glm::dot(collision.relative_velocity, collision.normal));
        if (std::abs(collision.normal.y) < 0.7f) {
            ++level_state().tally.hits;
            if (camcontrol) camcontrol->ShakeCamera(std::clamp(0.05f * into, 0.08f, 0.35f));
        }
    }
}

// The operation names are the strings that call_later and MoveAction use, so renaming one means
// changing both places.
BUSWAY_REGISTER(BusWorking) {
    type.field("camcontrol", &BusWorking::camcontrol)
        .field("doors", &BusWorking::doors)
        .field("parkingbar", &BusWorking::parkingbar)
        .field("vehicleControls", &BusWorking::vehicleControls)
        .field("busdoorbtn", &BusWorking::busdoorbtn)
        .field("gamecond", &BusWorking::gamecond)
        .field("TurnArround", &BusWorking::TurnArround)
        .field("controller", &BusWorking::controller)
        .field("SpeedUppassengers", &BusWorking::SpeedUppassengers)
        .field("sound", &BusWorking::sound)
        .field("StopHereText", &BusWorking::StopHereText)
        .field("levelFailReason", &BusWorking::levelFailReason)
        .field("checkPoint", &BusWorking::checkPoint)
        .field("dollarPrefab", &BusWorking::dollarPrefab)
        .field("cashEarned", &BusWorking::cashEarned)
        .field("fuelBars", &BusWorking::fuelBars)
        .field("time", &BusWorking::time)
        .field("rainEffect", &BusWorking::rainEffect)
        .field("directionalLight", &BusWorking::directionalLight)
        .field("warning", &BusWorking::warning)
        .field("traficspeed", &BusWorking::traficspeed)
        .field("busRespawn", &BusWorking::busRespawn)
        .field("taskTotal", &BusWorking::taskTotal)
        .field("passengersTotalCount", &BusWorking::passengersTotalCount)
        .field("parkingCompletedCheck", &BusWorking::parkingCompletedCheck)
        .field("passengerLoaded", &BusWorking::passengerLoaded)
        .op("OpenDoor", &BusWorking::OpenDoor)
        .op("checkpassengerSitting", &BusWorking::checkpassengerSitting)
        .op("BackToControls", &BusWorking::BackToControls)
        .op("GameComplete", &BusWorking::GameComplete)
        .op("StopHereTextDisable", &BusWorking::StopHereTextDisable)
        .op("LevelFailDelay", &BusWorking::LevelFailDelay)
        .op("SetFuelBar", &BusWorking::SetFuelBar)
        .op("HideCheckPoint", &BusWorking::HideCheckPoint)
        .op("HideWarning", &BusWorking::HideWarning)
        .op("DestroyDollar", &BusWorking::DestroyDollar);
}

} // namespace game
