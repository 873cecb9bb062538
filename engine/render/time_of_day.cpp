#include "engine/render/time_of_day.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

struct Named {
    DayTime time;
    const char* name;
};
constexpr Named k_names[] = {{DayTime::Day, "day"}, {DayTime::Evening, "evening"}, {DayTime::Night, "night"}};

// The sun's (or the moon's) way down from the sky at `elevation` degrees above the horizon,
// keeping the day sun's bearing turned by `turn` degrees.
glm::vec3 sun_at(glm::vec3 day_direction, float elevation, float turn) {
    glm::vec2 flat(day_direction.x, day_direction.z);
    if (glm::length(flat) < 1e-3f) flat = glm::vec2(1.0f, 0.0f);
    flat = glm::normalize(flat);
    const float t = glm::radians(turn);
    flat = glm::vec2(flat.x * std::cos(t) - flat.y * std::sin(t), flat.x * std::sin(t) + flat.y * std::cos(t));
    const float e = glm::radians(elevation);
    return glm::normalize(glm::vec3(flat.x * std::cos(e), -std::sin(e), flat.y * std::cos(e)));
}

// Rain's grey over a colour: the same brightness, most of the colour gone, a little darker.
glm::vec3 overcast(glm::vec3 c, float wetness) {
    const float grey = glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f)) * 0.82f;
    return glm::mix(c, glm::vec3(grey), 0.6f * wetness);
}

} // namespace

std::optional<DayTime> day_time_from(std::string_view name) {
    for (const Named& n : k_names) {
        if (name == n.name) return n.time;
    }
    return std::nullopt;
}

const char* day_time_name(DayTime time) {
    for (const Named& n : k_names) {
        if (n.time == time) return n.name;
    }
    return "day";
}

DayTime TimeOfDay::value() const {
    if (std::optional<DayTime> t = day_time_from(time)) return *t;
    if (m_warned_for != time) {
        Log::warn("TimeOfDay on " + node().path() + ": \"" + time + "\" is not day, evening or night; lit as day");
        m_warned_for = time;
    }
    return DayTime::Day;
}

Lighting lighting_for(const Environment& scene, glm::vec3 sun_direction, DayTime time, float wetness) {
    Lighting l;
    l.environment = scene;
    l.wetness = std::clamp(wetness, 0.0f, 1.0f);
    Environment& e = l.environment;
    switch (time) {
    case DayTime::Day:
        l.ambient_sky = scene.sky;
        l.ambient_ground = scene.ground;
        l.to_sun = -glm::normalize(sun_direction);
        break;
    case DayTime::Evening:
        // A low orange sun under a deepening sky; the street lights are coming on.
        e.sky = {0.26f, 0.36f, 0.62f};
        e.horizon = {0.96f, 0.67f, 0.44f};
        e.ground = {0.36f, 0.3f, 0.26f};
        e.fog_color = glm::mix(e.horizon, e.sky, 0.2f);
        l.ambient_sky = {0.55f, 0.58f, 0.74f};
        l.ambient_ground = {0.42f, 0.34f, 0.28f};
        l.to_sun = -sun_at(sun_direction, 11.0f, 0.0f);
        l.sun_tint = glm::vec3(1.0f, 0.64f, 0.38f) * 1.25f;
        l.lamps = 0.45f;
        break;
    case DayTime::Night:
        // A dark blue sky with a pale moon; the fill light stays high enough that the street,
        // the kerbs and the bays still read outside the lamps' pools.
        e.sky = {0.035f, 0.065f, 0.15f};
        e.horizon = {0.1f, 0.135f, 0.23f};
        e.ground = {0.08f, 0.08f, 0.1f};
        e.fog_color = e.horizon;
        l.ambient_sky = {0.34f, 0.4f, 0.6f};
        l.ambient_ground = {0.15f, 0.15f, 0.19f};
        l.to_sun = -sun_at(sun_direction, 38.0f, 130.0f);
        l.sun_tint = glm::vec3(0.42f, 0.5f, 0.74f) * 0.55f;
        l.lamps = 1.0f;
        l.ground_lights = true;
        l.sun_shadows = false;
        break;
    }
    if (l.wetness > 0.0f) {
        e.sky = overcast(e.sky, l.wetness);
        e.horizon = overcast(e.horizon, l.wetness);
        e.fog_color = overcast(e.fog_color, l.wetness);
        l.sun_tint = glm::mix(l.sun_tint, glm::vec3(glm::dot(l.sun_tint, glm::vec3(0.33f))), 0.5f * l.wetness);
    }
    return l;
}

Lighting current_lighting(const Environment& scene, glm::vec3 sun_direction) {
    DayTime time = DayTime::Day;
    for (const TimeOfDay* t : TimeOfDay::all()) {
        time = t->value();
        break;
    }
    float wetness = 0.0f;
    for (const Wetness* w : Wetness::all()) {
        wetness = w->wetness;
        break;
    }
    return lighting_for(scene, sun_direction, time, wetness);
}

BUSWAY_REGISTER(TimeOfDay) { type.field("time", &TimeOfDay::time).op("SetTime", &TimeOfDay::SetTime); }

BUSWAY_REGISTER(Wetness) { type.field("wetness", &Wetness::wetness); }

} // namespace engine
