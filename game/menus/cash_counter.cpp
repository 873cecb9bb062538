/*
 * Keeps a cash number in step with the stored cash: the number runs to a changed value, and coins
 * fly in when it grows. Each late frame moves the coins, looks for a new stored value, advances
 * the count and writes the text, in that order. Two real-time clocks hold the state, m_count for
 * the number and m_flight for the coins, each negative while idle. When cash is earned both start
 * in the same frame.
 */
#include "game/menus/cash_counter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

// Cubic ease, fast at first and slow at the end: t = 0.5 already gives 0.875. The clamp keeps a
// late frame from overshooting.
float ease_out(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

const engine::ui::LayoutEntry* laid_out(const engine::Node* node) {
    engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
    return ui && node ? ui->events().layout().find(node) : nullptr;
}

} // namespace

void CashCounter::on_start() {
    m_shown = m_to = engine::StoredSettings::get_int(keys::cash);
    for (const auto& coin : coins)
        if (engine::Node* c = coin.get()) c->set_active(false);
    write();
}

void CashCounter::on_late_frame() {
    const float dt = engine::Time::real_delta();
    move_coins(dt);
    const int stored = engine::StoredSettings::get_int(keys::cash);
    const engine::Node* hold = holdWhile.get();
    // While held, m_to keeps the old value, so the difference is still there to be found once the
    // hold ends.
    if (!(hold && hold->active_in_hierarchy()) && stored != m_to) {
        // Starting from the number shown, not from the last goal, avoids a jump when cash changes
        // in mid-count.
        m_from = m_shown;
        m_to = stored;
        m_count = 0.0f;
        if (m_to > m_from) launch_coins();
    }
    if (m_count >= 0.0f) {
        // The coins arrive first; the number runs while they land.
        m_count += dt;
        const float t = countSeconds > 0.0f ? m_count / countSeconds : 1.0f;
        // From 100 to 200 at t = 0.5 this shows 188: the step of 87.5 rounds to 88.
        m_shown = m_from + static_cast<int>(std::lround(static_cast<double>(m_to - m_from) * ease_out(t)));
        if (t >= 1.0f) {
            m_shown = m_to;
            m_count = -1.0f;
        }
    }
    write();
}

void CashCounter::write() const {
    if (engine::Text* t = text.get()) t->set_text(std::to_string(m_shown));
}

void CashCounter::launch_coins() {
    if (coins.empty()) return;
    m_flight = 0.0f;
    m_landed = 0;
    for (const auto& coin : coins)
        if (engine::Node* c = coin.get()) c->set_active(true);
    move_coins(0.0f);
}

void CashCounter::move_coins(float dt) {
    if (m_flight < 0.0f) return;
    m_flight += dt;
    const engine::ui::LayoutEntry* goal = laid_out(target ? target.get() : (text ? &text->node() : nullptr));
    bool any = false;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::Node* coin = coins[i].get();
        if (!coin || !coin->active_self()) continue;
        auto* rt = coin->get_component<engine::ui::RectTransform>();
        const engine::ui::LayoutEntry* holder = coin->parent() ? laid_out(coin->parent()) : nullptr;
        // Coin i waits i * coinGap, with t negative meanwhile: by the defaults coin 3 leaves at
        // 0.21 s and lands at 0.96 s.
        const float t = (m_flight - coinGap * static_cast<float>(i)) / coinSeconds;
        // A coin that cannot be placed counts as landed, so a missing layout ends the flight.
        if (t >= 1.0f || !rt || !holder || !goal) {
            coin->set_active(false);
            ++m_landed;
            if (sound && m_landed == 1) sound->playCheckPointsound();
            continue;
        }
        any = true;
        // From the middle, fanned out, along a curve that bows upward into the counter.
        glm::vec2 to(0.0f);
        holder->frame.to_local(goal->frame.rect().center(), to);
        const glm::vec2 mid = holder->frame.size * 0.5f;
        const float angle = static_cast<float>(i) * 2.39996f; // the golden angle spreads them evenly
        const glm::vec2 from = mid + glm::vec2(std::cos(angle), std::sin(angle)) * (40.0f + 12.0f * static_cast<float>(i % 4));
        const float u = ease_out(std::max(t, 0.0f));
        const glm::vec2 bend = (from + to) * 0.5f + glm::vec2(0.0f, -160.0f);
        const glm::vec2 p = (1 - u) * (1 - u) * from + 2 * (1 - u) * u * bend + u * u * to;
        rt->anchored_position = p;
        // Scale 0 hides a waiting coin; a flying one grows from 0.6 to 1.1 and shrinks back.
        const float s = t < 0.0f ? 0.0f : 0.6f + 0.5f * std::sin(std::min(u, 1.0f) * 3.14159f);
        coin->set_local_scale({s, s, 1.0f});
    }
    if (!any) m_flight = -1.0f;
}

BUSWAY_REGISTER(CashCounter) {
    type.field("text", &CashCounter::text)
        .field("holdWhile", &CashCounter::holdWhile)
        .field("target", &CashCounter::target)
        .field("coins", &CashCounter::coins)
        .field("countSeconds", &CashCounter::countSeconds)
        .field("coinSeconds", &CashCounter::coinSeconds)
        .field("coinGap", &CashCounter::coinGap)
        .field("sound", &CashCounter::sound);
}

} // namespace game
