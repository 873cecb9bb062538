/*
 * Implements what the fuzz targets share: log muting, a scratch folder for the process, and a
 * component that fuzzed files can create. The component's registration ties the names used in a
 * file to its members, so parsed values land in fields and bound calls reach its operations, which
 * change plain members and nothing else.
 */
#include "support.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace fuzz {

void quiet_log() {
    // BUSWAY_FUZZ_VERBOSE=1 shows the log, to see what one saved input does.
    static const bool verbose = std::getenv("BUSWAY_FUZZ_VERBOSE") != nullptr;
    engine::Log::set_stderr(verbose);
    engine::Log::clear_capture();
}

namespace {

struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
        // The error_code overload reports failure without throwing, which matters because an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::filesystem::path& scratch_dir(const char* name) {
    // Built once, on the first call, so that call's name fixes the path and later calls return the
    // same folder whatever they pass. The process id keeps fuzzers running side by side apart. The
    // folder itself is not created here; callers do that.
    static Scratch scratch{[name] {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path parent = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return parent / (std::string("busway-fuzz-") + name + "-" + std::to_string(getpid()));
    }()};
    return scratch.path;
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
