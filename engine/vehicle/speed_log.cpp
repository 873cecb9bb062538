// Writes a vehicle's progress to the log: each step of speed it reaches and when it comes
// to rest. Scripted runs and playtests wait on these lines.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

class SpeedLog : public Component {
    BUSWAY_COMPONENT(SpeedLog)
public:
    /// A line each time the road speed first passes a multiple of this (the game's unit).
    int every = 10;

    void on_frame() override {
        auto* vehicle = node().get_component<VehicleController>();
        if (!vehicle || every <= 0) return;
        const char* unit = VehicleController::speed_unit() == SpeedUnit::Mph ? " mph" : " km/h";
        const float speed = std::abs(vehicle->speed());
        // A vehicle whose physics went wrong (a scene with impossible tuning) has no speed to tell.
        if (!std::isfinite(speed)) return;
        int step = static_cast<int>(std::min(speed, 1e6f)) / every * every;
        if (step > m_reached) Log::info("vehicle: " + node().name() + " reached " + std::to_string(step) + unit);
        if (step > m_reached) m_reached = step;
        if (std::abs(vehicle->speed_kmh()) < 0.5f && m_reached > 0) {
            Log::info("vehicle: " + node().name() + " at rest");
            m_reached = 0;
        }
    }

private:
    int m_reached = 0;
};

BUSWAY_REGISTER(SpeedLog) { type.field("every", &SpeedLog::every); }

} // namespace engine
