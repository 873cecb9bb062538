/*
 * Plays single clips taken from the first layer of a controller file. play() binds on demand and
 * selects a clip by index, update() advances its clock and writes the pose, and the two share the
 * clip index, time and playing flag. That index is valid only for the bound source.
 */
#include "engine/anim/clip_player.h"

#include "engine/anim/active_list.h"
#include "engine/core/log.h"

namespace engine {

namespace {
const std::string no_clip;
}

bool ClipPlayer::ensure_bound() {
    if (m_bind_tried && m_bound_name == clips) return m_binding.bound();
    m_bind_tried = true;
    m_bound_name = clips;
    // The old index belongs to the previous file, so a rebind also stops playback.
    m_clip = -1;
    m_playing = false;
    m_source = load_and_bind(clips, node(), m_binding);
    return m_source != nullptr;
}

bool ClipPlayer::play(const std::string& name) {
    if (!ensure_bound()) {
        Log::warn("clip player on " + node().path() + ": no clips to play \"" + name + "\" from");
        return false;
    }
    const AnimLayer& layer = m_source->layers().front();
    int c = layer.find_state(name);
    if (c < 0) {
        Log::warn("clip player on " + node().path() + ": \"" + m_source->name() + "\" has no clip \"" + name +
                  "\"");
        return false;
    }
    // Only a clip still playing is left alone; one that has ended or been stopped starts again
    // from zero.
    if (m_playing && c == m_clip) return true;
    m_clip = c;
    m_time = 0;
    m_playing = true;
    return true;
}

void ClipPlayer::stop() {
    m_playing = false;
}

bool ClipPlayer::is_playing(std::string_view name) const {
    return m_playing && (name.empty() || m_source->layers().front().states[m_clip].name == name);
}

const std::string& ClipPlayer::playing() const {
    return m_playing ? m_source->layers().front().states[m_clip].name : no_clip;
}

void ClipPlayer::update(float dt) {
    if (!m_playing || !m_binding.bound()) return;
    m_time += dt;
    const AnimState& state = m_source->layers().front().states[m_clip];
    if (!state.loop && m_time >= state.length) {
        // The clamp lands on the exact end: 1.19 s plus 0.02 in a 1.2 s clip becomes 1.2. The pose
        // is still applied below, so the final frame is written before updates cease.
        m_time = state.length;
        m_playing = false;
    }
    m_binding.apply(0, m_clip, m_time, -1, 0, 1.0f);
}

void ClipPlayer::update_all(float dt) {
    ActiveList<ClipPlayer>::each([dt](ClipPlayer& p) { p.update(dt); });
}

void ClipPlayer::on_start() {
    if (play_on_start && !clip.empty()) play(clip);
}
void ClipPlayer::on_enable() {
    ActiveList<ClipPlayer>::add(this);
}
void ClipPlayer::on_disable() {
    ActiveList<ClipPlayer>::remove(this);
}

BUSWAY_REGISTER(ClipPlayer) {
    type.field("clips", &ClipPlayer::clips)
        .field("clip", &ClipPlayer::clip)
        .field("play_on_start", &ClipPlayer::play_on_start)
        .op("Play", &ClipPlayer::Play)
        .op("Stop", &ClipPlayer::Stop);
}

} // namespace engine
