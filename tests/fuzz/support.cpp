#include "support.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/null_backend.h"
#include "engine/core/blueprint.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "engine/platform/main_thread_queue.h"
#include "game/ads/networks/sandbox.h"

namespace fuzz {

void quiet_log() {
    // BUSWAY_FUZZ_VERBOSE=1 shows the log, to see what one saved input does.
    static const bool verbose = std::getenv("BUSWAY_FUZZ_VERBOSE") != nullptr;
    engine::Log::set_stderr(verbose);
    engine::Log::clear_capture();
}

namespace {

struct Scratch {
    std::map<std::string, std::filesystem::path> paths;
    ~Scratch() {
        std::error_code ignored;
        for (const auto& [name, path] : paths) std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::filesystem::path& scratch_dir(const char* name) {
    static Scratch scratch;
    auto it = scratch.paths.find(name);
    if (it != scratch.paths.end()) return it->second;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path parent = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return scratch.paths.emplace(name, parent / (std::string("busway-fuzz-") + name + "-" + std::to_string(getpid())))
        .first->second;
}

engine::Engine& running_engine() {
    static engine::Engine* running = [] {
        const std::filesystem::path& dir = scratch_dir("store");
        std::filesystem::create_directories(dir);
        engine::StoredSettings::open(dir);
        auto* e = new engine::Engine;
        engine::RunMode mode;
        mode.headless = true;
        mode.data_dir = dir;
        engine::SubsystemRegistry::install(*e, mode);
        return e;
    }();
    return *running;
}

void play_and_clear(int frames) {
    engine::Engine& e = running_engine();
    for (int i = 0; i < frames && !e.quit_requested(); ++i) e.frame(1.0 / 60.0);
    e.scene().clear();
    // Each input is a run of its own: what one input did to time (a pause dialog freezing
    // it), the service answers it left waiting, the ad networks' state and the sound card's
    // record of voices must not carry to the next. Left to pile up input after input they
    // made every input look like a leak, and libFuzzer ran each a second time to check.
    engine::Time::set_scale(1.0f);
    engine::MainThreadQueue::clear();
    game::ads::sandbox::reset();
    engine::Audio::install(std::make_unique<engine::NullAudioBackend>());
    e.clear_quit();
}

void load_scene_and_play(const std::uint8_t* data, std::size_t size) {
    engine::Engine& running = running_engine();
    quiet_log();
    std::string error;
    std::optional<engine::Blueprint> bp = engine::Blueprint::parse_scene(text_of(data, size), "fuzz.json", error);
    if (!bp) return;
    running.scene().add_roots(bp->build());
    play_and_clear(3);
}

enum class Shade { Light, Dark };

/// Has a field of each kind, and calls its operations from its hooks, so a fuzzed file
/// that builds reaches the code that follows references and bound calls.
class Probe : public engine::Component {
    BUSWAY_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 1.0f;
    bool armed = false;
    std::string label;
    Shade shade = Shade::Light;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Node> target;
    engine::Ref<Probe> peer;
    engine::OpCall on_arrive;
    std::vector<int> numbers;
    std::vector<engine::Ref<engine::Node>> stops;
    std::vector<engine::OpCall> on_leave;

    void Arrive() { ++count; }
    void Count(int n) { count += n; }
    void Name(const std::string& text) { label = text; }
};

// A new member needs its own line here before a file can name it.
BUSWAY_REGISTER(Probe) {
    type.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("armed", &Probe::armed)
        .field("label", &Probe::label)
        .field("shade", &Probe::shade)
        .field("offset", &Probe::offset)
        .field("turn", &Probe::turn)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("on_arrive", &Probe::on_arrive)
        .field("numbers", &Probe::numbers)
        .field("stops", &Probe::stops)
        .field("on_leave", &Probe::on_leave)
        .op("Arrive", &Probe::Arrive)
        .op("Count", &Probe::Count)
        .op("Name", &Probe::Name);
}

} // namespace fuzz
