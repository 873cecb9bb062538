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
out vec4 o_color;

#if SHADOWS
in vec4 v_light_pos;
uniform float u_shadow_texel;
uniform sampler2DShadow u_shadow_map;

float sun_visibility(float n_dot_l) {
    if (n_dot_l <= 0.0) return 1.0;
    vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Steeper surfaces need more bias against self-shadowing.
    float bias = u_shadow_texel * (1.0 + 2.0 * sqrt(1.0 - n_dot_l * n_dot_l) / max(n_dot_l, 0.2));
    // One filtered tap: the comparison sampler blends the four texels around it, which softens
    // the edge over a texel at a quarter of the reads of a wider filter.
    return texture(u_shadow_map, vec3(p.xy, p.z - bias));
}
#else
float sun_visibility(float n_dot_l) { return 1.0; }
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
vec3 albedo(vec3 n, float distance_to_eye) {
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
    vec4 t = distance_to_eye > (v_surface.y == k_world ? k_ground_detail : k_facade_detail)
                 ? u_layer_mean[int(v_surface.x)] : surface;
    return t.rgb * mix(vec3(1.0), v_color.rgb, t.a);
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
    float sun = max(n_dot_l, 0.0) * sun_visibility(n_dot_l);
    // Light from the whole sky and the ground, paler than the sky's colour at the zenith.
    vec3 hemisphere = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    vec3 ambient = mix(vec3(dot(hemisphere, vec3(0.3, 0.59, 0.11))), hemisphere, 0.45) * u_ambient * 1.2;
    float d = distance(v_world, u_camera);
    vec3 color = (water ? v_color.rgb : albedo(n, d)) * (ambient + u_light_color * sun) + v_emissive;
    float alpha = v_color.a;
    if (water) {
        // The sky's colour at a low angle, the sun's glint where the ripples catch it.
        vec3 to_eye = (u_camera - v_world) / max(d, 1e-3);
        float fresnel = pow(1.0 - max(dot(n, to_eye), 0.0), 4.0);
        color = mix(color, u_sky, fresnel * 0.6);
        color += u_light_color * pow(max(dot(reflect(-u_to_light, n), to_eye), 0.0), 80.0) * sun_visibility(n_dot_l);
        alpha = mix(alpha, 1.0, fresnel);
    }
    o_color = vec4(mix(color, u_fog_color, fog_at(d)), alpha);
}
)";

static const std::string shadow_vertex_text = std::string(instance_model) + R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * instance_model() * vec4(a_position, 1.0); }
)";

const char* const shadow_fragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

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

const char* const line_fragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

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

const char* const ui_fragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

const char* const lit_vertex = lit_vertex_text.c_str();
const char* const lit_fragment = lit_fragment_text.c_str();
const char* const shadow_vertex = shadow_vertex_text.c_str();
const char* const particle_fragment = particle_fragment_text.c_str();

const Program lit_program{"lit", lit_vertex, lit_fragment, "#define SHADOWS 0\n#define PICTURES 1\n"};
const Program lit_shadowed_program{"lit with shadows", lit_vertex, lit_fragment, "#define SHADOWS 1\n#define PICTURES 1\n"};
const Program lit_plain_program{"lit without pictures", lit_vertex, lit_fragment, "#define SHADOWS 0\n#define PICTURES 0\n"};
const Program lit_shadowed_plain_program{"lit with shadows without pictures", lit_vertex, lit_fragment,
                                         "#define SHADOWS 1\n#define PICTURES 0\n"};
const Program shadow_program{"shadow", shadow_vertex, shadow_fragment};
const Program sky_program{"sky", sky_vertex, sky_fragment};
const Program particle_program{"particle", particle_vertex, particle_fragment};
const Program line_program{"debug line", line_vertex, line_fragment};
const Program ui_program{"interface", ui_vertex, ui_fragment};

std::span<const Program* const> all_programs() {
    static const Program* const list[] = {&lit_program,      &lit_shadowed_program, &lit_plain_program, &lit_shadowed_plain_program,
                                          &shadow_program,   &sky_program,          &particle_program,  &line_program,
                                          &ui_program};
    return list;
}

} // namespace engine::shaders
