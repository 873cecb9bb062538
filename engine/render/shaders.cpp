/*
 * Holds the GLSL text of the renderer's programs and pairs it into Program values, each a name, a
 * vertex text, a fragment text and, for the lit ones, a block of defines. Snippets that several
 * stages need (the instance matrix, fog, the mapping numbers) are joined in front of a stage's
 * body when the program starts. Ten lit programs share one vertex and one fragment text and differ
 * only in their defines, so an edit to either reaches all ten. No text carries a #version line;
 * one has to go in front of the defines at compile time, since GLSL wants it first.
 */
#include "engine/render/shaders.h"

#include <string>

namespace engine::shaders {

// The model matrix of an instance, shared by the lit and the shadow pass.
static const char* const instance_model = R"(
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
mat4 instance_model() { return mat4(i_model0, i_model1, i_model2, i_model3); }
)";

// Linear distance fog: 0 near, 1 at the far end of the range.
static const char* const fog = R"(
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform int u_fog;
float fog_at(float distance_to_eye) {
    if (u_fog == 0) return 0.0;
    return clamp((distance_to_eye - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
}
float fog_amount(vec3 world) { return fog_at(distance(world, u_camera)); }
)";

// How a part's picture is laid (the instance's surface .y), as Surfaces' mappings say, and
// the one the vertex shader turns a facade's roof into.
static const char* const mappings = R"(
const float k_model = 0.0;
const float k_world = 1.0;
const float k_facade = 2.0;
const float k_contact_shadow = 3.0;
const float k_direct = 4.0; // the layer laid by v_uv as it stands
const float k_vertex_colour = 5.0; // no picture: the colour alone (primitives, palette models)
const float k_water = 6.0;
)";

// Expects a facade's mesh to be a unit box centred on its origin: scaled by the lengths of the
// matrix's columns it gives metres, and adding half the height measures from the foot. A 10 m face
// gets floor(10 / 3.6 + 0.5) = 3 bays of 3.33 m, a 1 m face still gets one. The sign makes u grow
// to the right seen from outside, so pictures are not mirrored on opposite faces. v_uv.y stays in
// metres for the fragment shader to cut into storeys. The mapping is compared with == because it
// holds small whole numbers, which floats keep exactly.
static const std::string lit_vertex_text = std::string(instance_model) + mappings + R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emissive;
layout(location = 9) in vec3 i_normal0;
layout(location = 10) in vec3 i_normal1;
layout(location = 11) in vec3 i_normal2;
layout(location = 12) in vec4 i_surface;
layout(location = 13) in vec4 a_color;
uniform mat4 u_view_proj;
#if SHADOWS
uniform mat4 u_light_view_proj;
out vec4 v_light_pos;
#endif
// Few outputs on purpose: a software rasteriser sets up every one of them for every triangle
// on the drawing thread.
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
flat out vec3 v_emissive;
flat out vec4 v_surface;

// Storey heights and bay width a facade's pictures stand for, in metres.
const float k_bay = 3.6;

void main() {
    mat4 model = instance_model();
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    v_emissive = i_emissive.rgb;
    v_surface = i_surface;
    v_uv = a_uv;
    if (i_surface.x < 0.0) {
        // A model: its colour where its picture takes the tint (alpha), its baked occlusion.
        v_color = vec4(mix(vec3(1.0), i_color.rgb, a_color.a) * a_color.rgb, i_color.a);
    } else {
        v_color = i_color;
    }
    if (i_surface.y == k_facade) {
        // A facade is laid in the box's own metres: whole bays across each face, so no window
        // is cut at a corner, and the height above its foot; its top is the roof.
        vec3 size = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
        vec3 local = a_position * size;
        if (abs(a_normal.y) > 0.5) {
            v_uv = local.xz * 0.25;
            v_surface = vec4(i_surface.w, k_direct, 0.0, 0.0);
        } else {
            bool along_z = abs(a_normal.x) > 0.5;
            float along = along_z ? local.z : local.x;
            float extent = along_z ? size.z : size.x;
            float bays = max(1.0, floor(extent / k_bay + 0.5));
            v_uv = vec2((along / extent + 0.5) * bays * (along_z ? -sign(a_normal.x) : sign(a_normal.z)),
                        local.y + 0.5 * size.y);
        }
    }
#if SHADOWS
    v_light_pos = u_light_view_proj * world;
#endif
    gl_Position = u_view_proj * world;
}
)";

// The main function settles contact shadows first, then light, picture, wetness and windows, and
// mixes in fog last so that all of these fade with distance. Facade heights become storeys in
// albedo: with shops, 10.2 m gives (10.2 - 4.2) / 3 = 2, the foot of the third storey above them.
// window_light repeats that split, so both must change together. The picture's gradients come from
// the unsplit height, because the coordinate jumps at 4.2 m. A layer of -1 is still read from
// u_surfaces, but the result is dropped. Water skips albedo, so its glass stays 0 and no window
// lights up on it.
static const std::string lit_fragment_text = std::string(fog) + mappings + R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
flat in vec3 v_emissive;
flat in vec4 v_surface;
uniform sampler2D u_texture;
uniform mediump sampler2DArray u_surfaces;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform float u_ambient;
uniform float u_time; // seconds, for surfaces that move
// 0 by day .. 1 at night: how far lamps and windows are lit; 0 dry .. 1 soaked.
uniform float u_lamps;
uniform float u_wet;
out vec4 o_color;

#if SHADOWS
in vec4 v_light_pos;
uniform float u_shadow_texel;
uniform sampler2DShadow u_shadow_map;        // the still scenery's
uniform sampler2DShadow u_moving_shadow_map; // what moves, drawn every frame

float sun_visibility(float n_dot_l) {
    if (n_dot_l <= 0.0) return 1.0;
    vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Steeper surfaces need more bias against self-shadowing.
    float bias = u_shadow_texel * (1.0 + 2.0 * sqrt(1.0 - n_dot_l * n_dot_l) / max(n_dot_l, 0.2));
    // One filtered tap in each map: the comparison sampler blends the four texels around it,
    // which softens the edge over a texel at a quarter of the reads of a wider filter.
    vec3 at = vec3(p.xy, p.z - bias);
    return min(texture(u_shadow_map, at), texture(u_moving_shadow_map, at));
}
#else
float sun_visibility(float n_dot_l) { return 1.0; }
#endif

#ifdef LIGHT_POOL
// The lamps' light on the ground around here, from the picture of it drawn from above.
uniform sampler2D u_pool;
uniform vec3 u_pool_rect; // its centre's x and z, and 1 / its span in metres
vec3 pool_light(vec3 n) {
    vec2 uv = (v_world.xz - u_pool_rect.xy) * u_pool_rect.z + 0.5;
    vec2 e = abs(uv - 0.5) * 2.0;
    float edge = 1.0 - smoothstep(0.8, 1.0, max(e.x, e.y));
    // The ground takes it all; walls and the sides of vehicles less, and less the higher up.
    float facing = n.y > 0.6 ? 1.0 : (n.y < -0.6 ? 0.2 : 0.6);
    float height = 1.0 - smoothstep(1.5, 9.0, v_world.y);
    return texture(u_pool, uv).rgb * (2.0 * edge * facing * height);
}
#endif

const float k_storey = 3.0;
const float k_ground_storey = 4.2;

const float k_ground_detail = 55.0;
const float k_facade_detail = 110.0;
uniform vec4 u_layer_mean[16];

// The part's colour: its picture (a model's, or a surface material's) tinted by the part's
// colour where the picture's alpha allows it. Each picture is read once, at coordinates the
// branches choose: a software rasteriser runs every texture() call of a shader for every
// fragment, whichever branch the fragment takes, so reads in separate branches all cost.
vec3 albedo(vec3 n, float distance_to_eye, out float glass) {
    glass = 0.0;
    vec3 at;
    // The picture's scale, continuous across a facade's storeys so that the ground storey's
    // edge is not a seam of the coarsest picture.
    vec2 grad_x, grad_y;
    if (v_surface.y == k_facade) {
        float height = v_uv.y;
        bool shops = v_surface.z >= 0.0;
        if (shops && height < k_ground_storey)
            at = vec3(v_uv.x, height / k_ground_storey, v_surface.z);
        else
            at = vec3(v_uv.x, (height - (shops ? k_ground_storey : 0.0)) / k_storey, v_surface.x);
        vec2 across = vec2(v_uv.x, height / k_storey);
        grad_x = dFdx(across);
        grad_y = dFdy(across);
    } else {
        vec2 uv = v_uv;
        if (v_surface.y != k_direct) {
            vec3 a = abs(n);
            uv = (a.y > 0.7 ? v_world.xz : (a.x > a.z ? v_world.zy : v_world.xy)) / v_surface.z;
        }
        at = vec3(uv, v_surface.x);
        grad_x = dFdx(uv);
        grad_y = dFdy(uv);
    }
#if PICTURES
    vec4 picture = texture(u_texture, v_uv);
#else
    vec4 picture = vec4(1.0); // a mesh without a picture: what the white one would give
#endif
    vec4 surface = textureGrad(u_surfaces, at, grad_x, grad_y);
    if (v_surface.x < 0.0) return v_surface.y == k_vertex_colour ? v_color.rgb : picture.rgb * v_color.rgb;
    // Past these distances a surface's picture is too fine to show and its layer's mean colour
    // stands in for it.
    bool far = distance_to_eye > (v_surface.y == k_world ? k_ground_detail : k_facade_detail);
    vec4 t = far ? u_layer_mean[int(v_surface.x)] : surface;
    // A facade's panes: untinted and bluer than they are red or green (frames, sills, brick and
    // sign boards are not).
    if (v_surface.y == k_facade) glass = far ? 0.3 : float(t.a < 0.5 && t.b > t.r + 0.02 && t.b >= t.g);
    return t.rgb * mix(vec3(1.0), v_color.rgb, t.a);
}

// After dark some of a facade's windows are lit, each its own way, and most shop fronts.
vec3 window_light(vec3 n, float glass) {
    if (glass <= 0.0 || u_lamps <= 0.0) return vec3(0.0);
    float height = v_uv.y;
    bool shops = v_surface.z >= 0.0;
    bool shop = shops && height < k_ground_storey;
    float storey = shop ? -1.0 : floor((height - (shops ? k_ground_storey : 0.0)) / k_storey);
    // A face's own place across the town tells one building's windows from another's.
    float face = floor((abs(n.x) > 0.5 ? v_world.x : v_world.z) * 0.37 + 0.5);
    // A hash of the window's cell without sin(), which a software rasteriser pays dearly for.
    vec3 cell = fract(vec3(floor(v_uv.x), storey, face) * 0.1031);
    cell += dot(cell, cell.yzx + 33.33);
    float h = fract((cell.x + cell.y) * cell.z);
    if (shop) return vec3(1.0, 0.84, 0.6) * (glass * u_lamps * step(h, 0.75) * (0.35 + 0.3 * fract(h * 5.0)));
    float lit = step(h, 0.1 + 0.35 * u_lamps);
    vec3 warm = fract(h * 7.0) > 0.75 ? vec3(0.8, 0.88, 1.0) : vec3(1.0, 0.78, 0.46);
    return warm * (glass * lit * u_lamps * (0.4 + 0.4 * fract(h * 13.0)));
}

void main() {
    if (v_surface.y == k_contact_shadow) {
        // A contact shadow: darkest under the middle, gone at the plane's edge.
        vec2 d = (v_uv - 0.5) * 2.0;
        float cover = 1.0 - smoothstep(0.35, 1.0, length(d));
        o_color = vec4(u_fog_color * fog_amount(v_world), v_color.a * cover);
        return;
    }
    vec3 n = normalize(v_normal);
    bool water = v_surface.y == k_water;
    if (water) {
        // Slow crossing ripples tilt the surface's normal a little.
        vec2 p = v_world.xz;
        float t = u_time;
        vec2 tilt = vec2(sin(p.x * 1.3 + p.y * 0.4 + t * 1.1) + 0.6 * sin(p.x * 3.1 - p.y * 2.3 + t * 1.9),
                         cos(p.y * 1.7 - p.x * 0.5 + t * 0.8) + 0.6 * cos(p.y * 2.9 + p.x * 2.2 - t * 1.6));
        n = normalize(n + vec3(tilt.x, 0.0, tilt.y) * 0.09);
    }
    float n_dot_l = dot(n, u_to_light);
    float visible = sun_visibility(n_dot_l);
    float sun = max(n_dot_l, 0.0) * visible;
    // Light from the whole sky and the ground, paler than the sky's colour at the zenith.
    vec3 hemisphere = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    vec3 ambient = mix(vec3(dot(hemisphere, vec3(0.3, 0.59, 0.11))), hemisphere, 0.45) * u_ambient * 1.2;
    float d = distance(v_world, u_camera);
    float glass = 0.0;
    vec3 base = water ? v_color.rgb : albedo(n, d, glass);
    vec3 lamps = vec3(0.0);
#ifdef LIGHT_POOL
    lamps = pool_light(n);
#endif
#ifdef WEATHER
    // Rain soaks what lies flat near the ground, the road most: darker, with a sheen of the
    // sky at grazing angles and a glint of the sun and the lamps. Water is wet already.
    float wet = water ? 0.0 : u_wet * smoothstep(0.6, 0.9, n.y) * (1.0 - smoothstep(0.25, 0.6, v_world.y)) *
                (v_surface.x == 0.0 && v_surface.y == k_world ? 1.0 : 0.5);
    base *= 1.0 - 0.45 * wet;
#endif
    vec3 color = base * (ambient + u_light_color * sun + lamps) + v_emissive * (1.0 + 0.6 * u_lamps);
    float alpha = v_color.a;
    if (water) {
        // The sky's colour at a low angle, the sun's glint where the ripples catch it.
        vec3 to_eye = (u_camera - v_world) / max(d, 1e-3);
        float fresnel = pow(1.0 - max(dot(n, to_eye), 0.0), 4.0);
        color = mix(color, u_sky, fresnel * 0.6);
        color += u_light_color * pow(max(dot(reflect(-u_to_light, n), to_eye), 0.0), 80.0) * visible;
        alpha = mix(alpha, 1.0, fresnel);
    }
#ifdef WEATHER
    color += window_light(n, glass);
    if (wet > 0.0) {
        vec3 to_eye = (u_camera - v_world) / max(d, 1e-3);
        float grazing = 1.0 - max(dot(n, to_eye), 0.0);
        float g2 = grazing * grazing;
        // Puddles where the road dips: broad patches that mirror the sky and the lamps.
        vec2 p = v_world.xz;
        float dip = sin(p.x * 1.3 + 2.0 * sin(p.y * 0.41)) * sin(p.y * 0.9 + 2.0 * sin(p.x * 0.37));
        float puddle = smoothstep(0.6, 0.8, dip) * smoothstep(0.6, 1.0, wet); // they fill last and dry first
        // Seen from above a puddle is dark water; along the road it mirrors the sky.
        float mirror = 0.06 + mix(0.6 * g2 * g2 * grazing, 0.9 * g2 * g2, puddle);
        float glint = pow(max(dot(reflect(-to_eye, n), u_to_light), 0.0), 48.0) * visible;
        color = mix(color, color * 0.55, puddle * wet);
        color += wet * (u_fog_color * mirror + u_light_color * glint * (0.8 + puddle) + lamps * (0.3 + 0.5 * puddle));
    }
#endif
    o_color = vec4(mix(color, u_fog_color, fog_at(d)), alpha);
}
)";

// Must place a vertex just as the lit vertex shader does for v_light_pos, with the same instance
// matrix and u_light_view_proj: the lit pass compares its own depth with the one stored here, and
// a difference would show as false or missing shadows. Of the instance's data only the matrix is
// read.
static const std::string shadow_vertex_text = std::string(instance_model) + R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * instance_model() * vec4(a_position, 1.0); }
)";

// The colour is a placeholder: the lit shader compares against the depth that the rasteriser
// writes, which needs no work here.
const char* const shadow_fragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Draws each lamp as a four-vertex strip with no mesh: gl_VertexID 0 to 3 gives the corners
// (-1,-1), (1,-1), (-1,1) and (1,1), so all three attributes belong to the lamp. The facing
// direction should have length one, as it scales both the beam's length and its width. u_rect has
// the layout of the lit shader's u_pool_rect and must hold the same values when the picture is
// read: with a span of 200 m, a lamp 50 m from the centre lands at 50 / 200 * 2 = 0.5 here, and is
// looked up at 0.75 there.
const char* const light_pool_vertex = R"(
layout(location = 0) in vec4 i_place; // the lamp's x and z, the way it faces (x, z)
layout(location = 1) in vec4 i_shape; // a pool's radius or a beam's length, the beam's width, 1 for a beam
layout(location = 2) in vec4 i_color;
uniform vec3 u_rect;
out vec2 v_local;
flat out vec3 v_color;
flat out float v_beam;
void main() {
    // Four corners as a strip: a square round a pool, a box ahead of a beam.
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec2 ahead = i_place.zw;
    vec2 side = vec2(-ahead.y, ahead.x);
    vec2 world;
    if (i_shape.z > 0.5) {
        v_local = vec2(corner.x * 0.5 + 0.5, corner.y);
        world = i_place.xy + ahead * (v_local.x * i_shape.x) + side * (corner.y * i_shape.y * 0.5);
    } else {
        v_local = corner;
        world = i_place.xy + corner * i_shape.x;
    }
    v_color = i_color.rgb;
    v_beam = i_shape.z;
    gl_Position = vec4((world - u_rect.xy) * u_rect.z * 2.0, 0.0, 1.0);
}
)";

// A round pool falls off as (1 - d²)²: 0.56 at half its radius and zero at the rim. The min()
// matters in the square's corners, where d² reaches 2 and the square of (1 - 2) would light them
// fully again. A beam's half width grows from 0.2 to 1 of its box with the root of the distance,
// so a quarter of the way along it is 0.6. It also fades in over the first 8% of its length, which
// avoids a hard edge at the lamp. The halving here is undone by the factor 2.0 in pool_light;
// change both or neither.
const char* const light_pool_fragment = R"(
in vec2 v_local;
flat in vec3 v_color;
flat in float v_beam;
out vec4 o_color;
void main() {
    float f;
    if (v_beam > 0.5) {
        // A beam: narrow at the lamp, widening and fading down the road.
        float t = v_local.x;
        float across = abs(v_local.y) / mix(0.2, 1.0, sqrt(t));
        f = (1.0 - smoothstep(0.5, 1.0, across)) * pow(1.0 - t, 1.3) * smoothstep(0.0, 0.08, t);
    } else {
        float d2 = min(dot(v_local, v_local), 1.0);
        f = (1.0 - d2) * (1.0 - d2);
    }
    // Stored at half strength, so that where pools overlap the picture holds twice a lamp's light.
    o_color = vec4(v_color * (f * 0.5), 1.0);
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), so no vertex attributes are
// needed. The unprojected point is used as a direction without taking the eye's position away, so
// u_inverse_view_proj has to come from a view without its translation. Depth comes out as exactly
// 1: against a buffer cleared to 1 the depth test must accept equal values, or no sky appears.
const char* const sky_vertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_direction;
void main() {
    // One triangle that covers the screen; the view ray is linear across it, so the
    // corners' rays are enough.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_point = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_direction = far_point.xyz / far_point.w;
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane
}
)";

// The square root brings the zenith's colour in early: at dir.y = 0.25 the mix is already half
// way. Below the horizon the clamp leaves the plain horizon colour. The 0.12 added to dir.y keeps
// the cloud coordinates finite near the horizon, where they reach at most about 1.8. Repeated
// squaring stands in for pow(): eight degrees off the sun, where the cosine is 0.99, the disc's
// term has dropped to about 0.006 while the glow's is still 0.89. This relies on u_to_light having
// length one.
const char* const sky_fragment = R"(
in vec3 v_direction;
uniform vec3 u_sky;
uniform vec3 u_horizon;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform mediump sampler2DArray u_surfaces;
uniform float u_clouds_layer;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_direction);
    vec3 color = mix(u_horizon, u_sky, sqrt(clamp(dir.y, 0.0, 1.0)));
    if (dir.y > 0.0) {
        // A deck of clouds on a plane above the town, thinning into the haze at the horizon.
        vec2 uv = dir.xz / (dir.y + 0.12) * 0.22;
        vec4 cloud = texture(u_surfaces, vec3(uv, u_clouds_layer));
        vec3 lit = cloud.rgb * (u_horizon * 0.75 + u_light_color * 0.35);
        color = mix(color, lit, cloud.a * smoothstep(0.02, 0.3, dir.y) * 0.9);
    }
    float sun = max(dot(dir, u_to_light), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s256 = s16 * s16;
    // A small bright disc (sun^512) in a wide glow (sun^12).
    color += u_light_color * (s256 * s256 * 0.9 + s8 * s4 * 0.12);
    o_color = vec4(color, 1.0);
}
)";

const char* const particle_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_center;
layout(location = 4) in vec4 i_axis;
layout(location = 5) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_camera;
uniform vec3 u_camera_up;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec3 to_camera = normalize(u_camera - i_center.xyz);
    vec3 axis = i_axis.xyz;
    // Puffs face the camera; streaks stretch along their motion.
    if (dot(axis, axis) < 1e-8) axis = u_camera_up * i_center.w * 0.5;
    vec3 side = normalize(cross(axis, to_camera)) * i_center.w * 0.5;
    vec3 world = i_center.xyz + side * (a_position.x * 2.0) + axis * (a_position.y * 2.0);
    v_uv = a_position.xy + 0.5;
    v_color = i_color;
    v_world = world;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// Fog lowers the alpha instead of tinting the colour, since what lies behind the particle has
// already been fogged; tinting would apply the haze twice. With u_soft at 1 the quad becomes a
// round puff, full up to 0.1 from the centre and gone at 0.5, so its corners, 0.71 away, never
// show. Otherwise the quad keeps its hard edges.
static const std::string particle_fragment_text = std::string(fog) + R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform int u_soft;
out vec4 o_color;
void main() {
    float alpha = v_color.a * (1.0 - fog_amount(v_world));
    if (u_soft == 1) alpha *= 1.0 - smoothstep(0.1, 0.5, length(v_uv - 0.5));
    o_color = vec4(v_color.rgb, alpha);
}
)";

// Positions are taken as world coordinates: there is no model matrix, so lines must be given
// already transformed. Each vertex has its own colour, blended along the line.
const char* const line_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_color;
uniform mat4 u_view_proj;
out vec3 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Leaves fog out and keeps alpha at 1, so a line's colour does not fade with distance.
const char* const line_fragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// Positions are in whatever units u_projection maps to the screen. They all lie at z = 0, so depth
// cannot order the interface; the order of drawing does.
const char* const ui_vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// The texture multiplies the vertex colour, alpha included, so a white texel passes the colour
// through unchanged and plain shapes can use this program as well as textured ones.
const char* const ui_fragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// These pointers look into the static strings above, which must be defined earlier in this file,
// as initialisation follows that order, and must never be modified. They are set at start-up, so
// static initialisers in other source files cannot count on them.
const char* const lit_vertex = lit_vertex_text.c_str();
const char* const lit_fragment = lit_fragment_text.c_str();
const char* const shadow_vertex = shadow_vertex_text.c_str();
const char* const particle_fragment = particle_fragment_text.c_str();

// SHADOWS and PICTURES are tested with #if, so every lit program must define both, even as 0: GLSL
// does not take an undefined name there for zero. WEATHER and LIGHT_POOL are tested with #ifdef,
// so they are left out to turn them off; defining them as 0 would turn them on.
const Program lit_program{"lit", lit_vertex, lit_fragment, "#define SHADOWS 0\n#define PICTURES 1\n"};
// Both stages need the same SHADOWS value, as it adds v_light_pos to the output of one and the
// input of the other. The depth bias grows with the slope: u_shadow_texel times 1 for a surface
// facing the sun, and times about 10.8 where n_dot_l is 0.2. Points outside the map count as lit.
const Program lit_shadowed_program{"lit with shadows", lit_vertex, lit_fragment, "#define SHADOWS 1\n#define PICTURES 1\n"};
// Drops only the read of the mesh's own picture and uses white in its place. The surface layers in
// u_surfaces are still read, so walls and roads look the same under this program.
const Program lit_plain_program{"lit without pictures", lit_vertex, lit_fragment, "#define SHADOWS 0\n#define PICTURES 0\n"};
const Program lit_shadowed_plain_program{"lit with shadows without pictures", lit_vertex, lit_fragment,
                                         "#define SHADOWS 1\n#define PICTURES 0\n"};
// WEATHER adds both wet ground and lit windows, so it is needed after dark even when dry. A window
// is lit when its hash is at most 0.1 + 0.35 * u_lamps: 0.275 at half strength, 0.45 at full. As
// the hash is fixed for its cell, windows come on one after another at dusk and none goes out
// while u_lamps rises.
const Program lit_weather_program{"lit in weather", lit_vertex, lit_fragment,
                                   "#define SHADOWS 0\n#define PICTURES 1\n#define WEATHER 1\n"};
// At full wetness, flat ground of layer 0 with the world mapping reaches wet = 1 and its base
// colour drops to 0.55. Other flat surfaces stop at 0.5 and drop to 0.775. Puddles start only
// above 0.6, so they form on that one layer alone, and changing the 0.5 could spread them to
// others.
const Program lit_shadowed_weather_program{"lit with shadows in weather", lit_vertex, lit_fragment,
                                            "#define SHADOWS 1\n#define PICTURES 1\n#define WEATHER 1\n"};
const Program lit_plain_weather_program{"lit without pictures in weather", lit_vertex, lit_fragment,
                                         "#define SHADOWS 0\n#define PICTURES 0\n#define WEATHER 1\n"};
const Program lit_shadowed_plain_weather_program{"lit with shadows without pictures in weather", lit_vertex,
                                                  lit_fragment, "#define SHADOWS 1\n#define PICTURES 0\n#define WEATHER 1\n"};
// Without SHADOWS, sun_visibility is always 1, so any directional light left at night reaches
// every surface facing it. The pool's light fades out towards the border of its picture: at 90% of
// the way from the centre to the edge it is at half strength, which hides where the picture ends.
const Program lit_night_program{"lit at night", lit_vertex, lit_fragment,
                                 "#define SHADOWS 0\n#define PICTURES 1\n#define WEATHER 1\n#define LIGHT_POOL 1\n"};
const Program lit_night_plain_program{"lit at night without pictures", lit_vertex, lit_fragment,
                                       "#define SHADOWS 0\n#define PICTURES 0\n#define WEATHER 1\n#define LIGHT_POOL 1\n"};
// From here on each program has a single variant and gives no defines.
const Program light_pool_program{"night light pool", light_pool_vertex, light_pool_fragment};
const Program shadow_program{"shadow", shadow_vertex, shadow_fragment};
const Program sky_program{"sky", sky_vertex, sky_fragment};
const Program particle_program{"particle", particle_vertex, particle_fragment};
const Program line_program{"debug line", line_vertex, line_fragment};
const Program ui_program{"interface", ui_vertex, ui_fragment};

// Lists the programs by hand, so a new one has to be added here too, or code that walks this list
// will pass it by.
std::span<const Program* const> all_programs() {
    static const Program* const list[] = {&lit_program,      &lit_shadowed_program, &lit_plain_program, &lit_shadowed_plain_program,
                                          &lit_weather_program, &lit_shadowed_weather_program,
                                          &lit_plain_weather_program, &lit_shadowed_plain_weather_program,
                                          &lit_night_program, &lit_night_plain_program, &light_pool_program,
                                          &shadow_program,   &sky_program,          &particle_program,  &line_program,
                                          &ui_program};
    // The array is static, so the returned span stays valid after the call.
    return list;
}

} // namespace engine::shaders
