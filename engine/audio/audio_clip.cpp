#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"

namespace engine {

namespace {

/// One recipe and, once asked for, its clip. Built clips never move: the mixer reads
/// their samples while they play.
struct Slot {
    ClipRecipe recipe;
    std::once_flag once;
    std::unique_ptr<AudioClip> clip;
};

struct Book {
    std::mutex mutex; ///< guards the map and the store path, not the slots' clips
    std::map<std::string, std::unique_ptr<Slot>, std::less<>> slots;
    std::filesystem::path store = [] {
        const char* env = std::getenv("BUSWAY_SOUNDS_DIR");
        return std::filesystem::path(env && *env ? env : BUSWAY_SOUNDS_DIR);
    }();
};

// Never destroyed: static initialisers of other files add to it, and clips may still be
// playing while the program's statics go away.
Book& book() {
    static Book* b = new Book();
    return *b;
}

Slot* slot(std::string_view name) {
    Book& b = book();
    std::lock_guard lock(b.mutex);
    auto it = b.slots.find(name);
    return it == b.slots.end() ? nullptr : it->second.get();
}

AudioClip made(const ClipRecipe& r) {
    AudioClip c = r.make();
    c.name = r.name;
    c.loopable = r.loopable;
    return c;
}

/// The stored clip, or the recipe's when the store lacks it or holds a damaged file.
AudioClip stored_or_made(const ClipRecipe& r) {
    const std::filesystem::path file = AudioClips::store() / (r.name + ".wav");
    AudioClip c{r.name, 44100, {}, r.loopable};
    std::string error;
    if (std::filesystem::exists(file)) {
        if (read_wav(file, c, error) && !c.samples.empty()) return c;
        Log::warn("audio: " + error + "; synthesising \"" + r.name + "\"");
    }
    return made(r);
}

} // namespace

bool AudioClips::add(ClipRecipe recipe) {
    Book& b = book();
    std::lock_guard lock(b.mutex);
    if (!recipe.make || b.slots.count(recipe.name)) return false;
    auto s = std::make_unique<Slot>();
    s->recipe = recipe;
    b.slots.emplace(recipe.name, std::move(s));
    return true;
}

const AudioClip* AudioClips::get(std::string_view name) {
    Slot* s = slot(name);
    if (!s) return nullptr;
    std::call_once(s->once, [s] { s->clip = std::make_unique<AudioClip>(stored_or_made(s->recipe)); });
    return s->clip.get();
}

AudioClip AudioClips::build(std::string_view name) {
    if (Slot* s = slot(name)) return made(s->recipe);
    return AudioClip{std::string(name), 44100, {}, false};
}

bool AudioClips::known(std::string_view name) { return slot(name) != nullptr; }

std::vector<std::string> AudioClips::names() {
    Book& b = book();
    std::lock_guard lock(b.mutex);
    std::vector<std::string> n;
    for (const auto& [name, s] : b.slots)
        n.push_back(name);
    return n;
}

const std::filesystem::path& AudioClips::store() {
    // Set once at start-up (tests, tools) before any clip is asked for.
    return book().store;
}

void AudioClips::set_store(const std::filesystem::path& folder) {
    Book& b = book();
    std::lock_guard lock(b.mutex);
    b.store = folder;
}

bool AudioClips::write_store(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    for (const std::string& name : names()) {
        if (!write_wav(folder / (name + ".wav"), build(name), error)) return false;
    }
    return true;
}

} // namespace engine
