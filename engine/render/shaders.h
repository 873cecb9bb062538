#pragma once

// The renderer's shader bodies (GLSL ES 3.00 subset; gl_util.h adds the version line).

#include <span>

namespace engine::shaders {

/// Lit primitives, drawn instanced: per-vertex position, normal; per-instance model matrix,
/// colour, emissive and normal matrix. Built twice: with SHADOWS 1 (the shadow map is
/// sampled) and SHADOWS 0.
extern const char* const lit_vertex;
extern const char* const lit_fragment;
/// Depth only, for the shadow map.
extern const char* const shadow_vertex;
extern const char* const shadow_fragment;
/// The lamps' light on the ground, drawn from above (see LightPool).
extern const char* const light_pool_vertex;
extern const char* const light_pool_fragment;
/// A full-screen gradient sky with the sun's glow.
extern const char* const sky_vertex;
extern const char* const sky_fragment;
/// Camera-facing particle quads (streaks for rain, soft puffs for fire).
extern const char* const particle_vertex;
extern const char* const particle_fragment;
/// Coloured debug lines in world space.
extern const char* const line_vertex;
extern const char* const line_fragment;
/// Dear ImGui's 2D triangles.
extern const char* const ui_vertex;
extern const char* const ui_fragment;

/// One program as the renderer builds it: its two bodies and the defines put before them.
struct Program {
    const char* label;
    const char* vertex;
    const char* fragment;
    const char* defines = "";
};

extern const Program lit_program;
extern const Program lit_shadowed_program;
/// The lit programs for meshes without a picture of their own: the same light and surfaces
/// with no picture read, which a software rasteriser would pay for on every fragment.
extern const Program lit_plain_program;
extern const Program lit_shadowed_plain_program;
/// The lit programs for dusk, night and rain: lit windows, the wet road. A dry day leaves that
/// work out, which a software rasteriser would pay for on every pixel.
extern const Program lit_weather_program;
extern const Program lit_shadowed_weather_program;
extern const Program lit_plain_weather_program;
extern const Program lit_shadowed_plain_weather_program;
/// The lit programs at night: no sun's shadows, the lamps' light on the ground read instead.
extern const Program lit_night_program;
extern const Program lit_night_plain_program;
/// Draws the lamps' pools and beams into the picture of the night's light, seen from above.
extern const Program light_pool_program;
extern const Program shadow_program;
extern const Program sky_program;
extern const Program particle_program;
extern const Program line_program;
extern const Program ui_program;

/// Every program the renderer builds, so tools can check them all without a GL context.
std::span<const Program* const> all_programs();

} // namespace engine::shaders
