// The names scene files give the game's clips, and how each is made.

#include "engine/audio/audio_clip.h"
#include "game/sound/clips/clips.h"

namespace game::clips {

namespace {

template <int N> AudioClip radio_tune() { return radio(N); }

[[maybe_unused]] const bool added = [] {
    const engine::ClipRecipe recipes[] = {
        {"horn", true, horn},
        {"click", false, click},
        {"tick", false, tick},
        {"door", false, door},
        {"checkpoint", false, checkpoint},
        {"collision", false, collision},
        {"engine", true, engine_loop},
        {"radio1", false, radio_tune<1>},
        {"radio2", false, radio_tune<2>},
        {"radio3", false, radio_tune<3>},
        {"radio4", false, radio_tune<4>},
    };
    for (const engine::ClipRecipe& r : recipes)
        engine::AudioClips::add(r);
    return true;
}();

} // namespace

} // namespace game::clips
