#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/environment.h"
#include "engine/render/live_list.h"

namespace engine {

/// The hours a scene can be lit for.
enum class DayTime { Day, Evening, Night };

/// "day", "evening" or "night"; nothing for any other word.
std::optional<DayTime> day_time_from(std::string_view name);
const char* day_time_name(DayTime time);

/// The time of day the scene is lit for, while its node is active: the renderer follows the
/// first one it finds (a scene without one is lit as its file says, by day). `time` is one
/// of "day", "evening", "night"; another word is logged once and read as day.
class TimeOfDay : public Component, public LiveList<TimeOfDay> {
    BUSWAY_COMPONENT(TimeOfDay)
public:
    std::string time = "day";

    /// `time` as read, day when it is not a known word.
    DayTime value() const;
    /// Lights the scene for another hour from now on (scripts and tools call it).
    void SetTime(std::string hour) { time = std::move(hour); }

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~TimeOfDay() override { leave(this); }

private:
    mutable std::string m_warned_for;
};

/// How wet rain has left the ground: 0 dry, 1 soaked. It sits beside the sun, whose animator
/// wets and dries it as the rain comes and goes; the renderer reads the first active one.
class Wetness : public Component, public LiveList<Wetness> {
    BUSWAY_COMPONENT(Wetness)
public:
    float wetness = 0.0f;

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~Wetness() override { leave(this); }
};

/// What one frame is lit with once the time of day and the weather have had their say.
struct Lighting {
    /// The sky, horizon and fog drawn; the scene's own by day.
    Environment environment;
    /// The light from the sky and the ground that fills the shade (not the drawn sky: a
    /// night sky is near black, yet the street under it must read).
    glm::vec3 ambient_sky{0.0f}, ambient_ground{0.0f};
    /// From the ground towards the sun (or the moon), and its colour before the sun's own.
    glm::vec3 to_sun{0.0f, 1.0f, 0.0f};
    glm::vec3 sun_tint{1.0f};
    /// 0 by day, some at dusk, 1 at night: how far lamps, windows and headlights are lit.
    float lamps = 0.0f;
    /// Whether lamps light the ground around them (at night; by day and dusk the sun outshines them).
    bool ground_lights = false;
    /// Whether the sun's shadow map is worth drawing (the moon's shadows are not).
    bool sun_shadows = true;
    float wetness = 0.0f;
};

/// The lighting of `time` over a scene lit as `scene` says by day, with the sun travelling
/// `sun_direction` (from the sky towards the ground) by day; `wetness` 0..1 greys the sky
/// as rain does. Evening keeps the sun's bearing and lowers it; night puts the moon up.
Lighting lighting_for(const Environment& scene, glm::vec3 sun_direction, DayTime time, float wetness);

/// The lighting of the scene being drawn: its first active TimeOfDay and Wetness.
Lighting current_lighting(const Environment& scene, glm::vec3 sun_direction);

} // namespace engine
