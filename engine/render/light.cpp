/*
 * Binds text names to the light's fields and its SetIntensity operation for the type registry.
 */
#include "engine/render/light.h"

namespace engine {

BUSWAY_REGISTER(Light) {
    type.field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("shadows", &Light::shadows)
        .field("shadow_distance", &Light::shadow_distance)
        .op("SetIntensity", &Light::SetIntensity);
}

} // namespace engine
