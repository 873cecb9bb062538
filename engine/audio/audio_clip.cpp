/*
 * Maps clip names to the functions that synthesise them and caches the results. One constant table
 * drives it all: lookup, the cache slots, the name list and the build-everything pass all follow
 * its order. Cached clips are built at most once even when threads race, while build() goes around
 * the cache and synthesises anew.
 */
#include "engine/audio/audio_clip.h"

#include <array>
#include <memory>
#include <mutex>

#include "engine/audio/clip_name.h"
#include "engine/audio/clips.h"

namespace engine {

namespace {

struct Entry {
    const char* name;
    AudioClip (*make)();
};

// The table holds functions without arguments, so each tune number needs its own wrapper.
AudioClip radio1() {
    return clips::radio(1);
}
AudioClip radio2() {
    return clips::radio(2);
}
AudioClip radio3() {
    return clips::radio(3);
}
AudioClip radio4() {
    return clips::radio(4);
}

constexpr Entry entries[] = {
    {"horn", clips::horn},
    {"click", clips::click},
    {"tick", clips::tick},
    {"door", clips::door},
    {"checkpoint", clips::checkpoint},
    {"collision", clips::collision},
    {"engine", clips::engine_loop},
    {"radio1", radio1},
    {"radio2", radio2},
    {"radio3", radio3},
    {"radio4", radio4},
};

const Entry* entry(std::string_view name) {
    for (const Entry& e : entries) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

} // namespace

const AudioClip* AudioClips::get(std::string_view name) {
    // One slot a clip, each built once; a clip being built keeps only its own callers
    // waiting. Built clips never move: the mixer reads their samples while they play.
    struct Slot {
        std::once_flag once;
        std::unique_ptr<AudioClip> clip;
    };
    static std::array<Slot, std::size(entries)> slots;
    const Entry* e = entry(name);
    if (!e) return nullptr;
    // An entry's place in the table is also its slot: "radio1" is the eighth entry and so uses
    // slot 7.
    Slot& slot = slots[static_cast<std::size_t>(e - entries)];
    // Should the synthesis throw, the flag stays unset and the next caller tries again.
    std::call_once(slot.once, [&] { slot.clip = std::make_unique<AudioClip>(e->make()); });
    return slot.clip.get();
}

void AudioClips::prepare_all() {
    for (const Entry& e : entries)
        get(e.name);
}

AudioClip AudioClips::build(std::string_view name) {
    const Entry* e = entry(name);
    return e ? e->make() : AudioClip{std::string(name), 44100, {}, false};
}

bool AudioClips::known(std::string_view name) { return entry(name) != nullptr; }

const std::vector<std::string>& AudioClips::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        for (const Entry& e : entries)
            n.emplace_back(e.name);
        return n;
    }();
    return all;
}

std::string detail::known_clip_names() {
    std::string all;
    // The separator goes in front of every name but the first, giving "horn, click, tick" and so
    // on.
    for (const std::string& n : AudioClips::names())
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

} // namespace engine
