// The demo scene's one component, until the game's own scenes arrive: it shows the run
// is alive and gives scripts an operation to call.

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"

namespace app {

class DemoGreeter : public engine::Component {
    BUSWAY_COMPONENT(DemoGreeter)
public:
    std::string greeting = "hello";
    float spin_degrees_per_second = 45;

    void on_start() override { engine::Log::info("demo: ready"); }
    void on_frame() override {
        glm::vec3 e = node().local_euler_degrees();
        e.y += spin_degrees_per_second * engine::Time::delta();
        node().set_local_euler_degrees(e);
    }
    /// Logs the greeting and counts it in the stored setting "greetings".
    void Greet() {
        engine::StoredSettings::set_int("greetings", engine::StoredSettings::get_int("greetings") + 1);
        engine::Log::info("demo: " + greeting);
    }
};

BUSWAY_REGISTER(DemoGreeter) {
    type.field("greeting", &DemoGreeter::greeting)
        .field("spin_degrees_per_second", &DemoGreeter::spin_degrees_per_second)
        .op("Greet", &DemoGreeter::Greet);
}

} // namespace app
