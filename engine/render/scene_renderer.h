#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/gl_util.h"
#include "engine/render/light_pool.h"
#include "engine/render/time_of_day.h"
#include "engine/render/meshes.h"

namespace engine {

class Light;
class MeshRenderer;
class Textures;

/// What the last frame drew, for tests and the benchmark.
struct RenderStats {
    int views = 0;
    int draw_calls = 0;
    int instances = 0;
    /// Triangles sent to the driver, every pass and view together: what its vertex work follows.
    long long triangles = 0;
    /// Of those, drawn with the coarse cut of their mesh (they show only a few pixels wide).
    int coarse = 0;
    /// In view but left out: smaller than a pixel.
    int left_out = 0;
    /// Render textures that kept last frame's picture (a map whose view had barely moved).
    int kept_views = 0;
    int particles = 0;
    int debug_lines = 0;
    bool shadow_pass = false;
    /// The still scenery's shadow map was drawn again this frame.
    bool still_shadow_drawn = false;
    /// Lamps whose light on the ground was drawn (at night).
    int ground_lights = 0;
};

/// Draws the scene's MeshRenderers, particles and sky for every active camera and
/// minimap. Opaque parts that share a mesh go out in one instanced call; transparent ones
/// are sorted far to near. Models are uploaded the first time something draws them.
/// Needs a current GL context for its whole life.
class SceneRenderer {
public:
    /// Compiles the shaders and uploads the primitive meshes; false with `error` set.
    bool init(std::string& error);
    /// Draws one frame: render textures first, then the screen's views by depth into
    /// `screen` (the window's framebuffer, or a smaller one the frame is scaled up from).
    void draw(const Environment& environment, int screen_width, int screen_height, Textures& textures,
              GLuint screen = 0);
    const RenderStats& stats() const { return m_stats; }

    /// The instance layout the lit and shadow shaders read.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emissive;
        glm::vec3 normal[3];
        /// The surface material: layer (-1 none), mapping, metres or street-level layer, roof layer.
        glm::vec4 surface;
    };

private:
    /// A mesh on the GPU: a primitive's cut, or one picture's share of a model's part.
    struct GpuMesh {
        gl::Owned vao, vertices, indices;
        GLsizei count = 0;
        GLuint texture = 0; ///< its base-colour picture; 0 for plain white
        int coarse = -1;    ///< the mesh to draw instead when it shows only a few pixels wide
        float coarse_below_px = 12.0f; ///< ... that is, when its radius on the screen is below this
        int fine_of = -1;              ///< for a coarse cut, the mesh it stands in for
    };
    /// What a "Model/Part" name stands for once uploaded: its meshes and bounds.
    struct ModelMeshes {
        bool found = false;
        std::vector<int> meshes;
        glm::vec3 centre{0.0f}, half_size{0.0f};
    };
    /// An instance with its bounding sphere (centre, radius) for culling and sorting.
    struct Item {
        Instance instance;
        glm::vec4 sphere;
    };
    struct Transparent {
        int mesh;
        Item item;
    };
    /// How one pass sees the world: for culling, sorting and picking a mesh's detail.
    struct Sight {
        glm::mat4 view_proj{1.0f};
        glm::vec3 eye{0.0f};
        /// Pixels a metre covers at one metre's distance (perspective) or anywhere (orthographic).
        float pixels_per_metre = 1.0f;
        bool perspective = true;
        /// Where an orthographic sight looks (a perspective one looks out from `eye`).
        glm::vec3 forward{0.0f, 0.0f, -1.0f};
    };
    struct Sun {
        glm::vec3 to_light{0, 1, 0};
        glm::vec3 color{0.0f};
        glm::mat4 view_proj{1.0f};
        float texels_per_metre = 1.0f;
        bool shadows = false;
    };

    /// Notes where a renderer stands and how it looks this frame, and for how long it has.
    static void place(MeshRenderer& renderer);
    /// Whether `renderer` (placed this frame) has stood as it is for long enough to count as
    /// still scenery: what never moved nor changed its look, opaque, and not a contact shadow.
    static bool stands_still(const MeshRenderer& renderer);
    /// Whether a render texture's view may keep its picture this frame.
    bool keeps_picture(const View& view, const Textures& textures);

    void gather();
    /// Works out the meshes and surface of a renderer whose names changed (or are new).
    void resolve(MeshRenderer& renderer);
    /// The uploaded meshes of "Model" or "Model/Part", uploading them the first time.
    const ModelMeshes& model_meshes(const std::string& name);
    int add_mesh(const MeshData& data, GLuint texture);
    Sun prepare_sun(const View& main_view);
    void shadow_pass(const Sun& sun);
    void draw_view(const View& view, const Environment& env, const Sun& sun, int fb_width, int fb_height);
    void draw_sky(const View& view, const Environment& env, const Sun& sun);
    void set_lit_uniforms(GLuint program, const View& view, const Environment& env, const Sun& sun);
    void draw_batch(int mesh, const Instance* instances, std::size_t count);
    /// Draws the items the sight takes in, nearest to its eye first, each in the detail its
    /// size on the screen needs.
    void draw_visible(int mesh, const std::vector<Item>& items, const Sight& sight);
    /// Draws boxes, nearest first, each with only the faces the sight can see of it.
    void draw_box_faces(std::vector<std::pair<float, const Item*>>& order, const Sight& sight);
    const GpuMesh& mesh(MeshKind kind) const { return m_meshes[static_cast<std::size_t>(kind)]; }
    void draw_particles(const View& view, const Environment& env);
    void draw_debug_lines(const View& view);
    void upload(const void* data, std::size_t bytes);

    // The primitives' fine cuts first (by MeshKind), their coarse cuts, then models' meshes.
    std::vector<GpuMesh> m_meshes;
    /// The box with only some faces, by the faces shown along x, y and z (none, plus or minus
    /// each: 27 sets); -1 for the empty set.
    static constexpr int k_box_face_sets = 27;
    std::array<int, k_box_face_sets> m_box_faces{};
    std::array<std::vector<Instance>, k_box_face_sets> m_box_staging;
    std::map<std::string, ModelMeshes, std::less<>> m_models;
    std::map<std::string, std::vector<gl::Owned>, std::less<>> m_model_textures;
    gl::Owned m_white, m_surfaces;
    gl::Owned m_lit, m_lit_shadowed, m_lit_plain, m_lit_shadowed_plain, m_shadow, m_sky, m_particle, m_line;
    gl::Owned m_lit_weather, m_lit_shadowed_weather, m_lit_plain_weather, m_lit_shadowed_plain_weather;
    gl::Owned m_lit_night, m_lit_night_plain;
    LightPool m_pool;
    Lighting m_lighting;      ///< this frame's, after the time of day and the weather
    bool m_pool_drawn = false; ///< the lamps' light on the ground is drawn this frame
    GLuint m_lit_current = 0;       ///< the lit program of the view being drawn, for meshes with a picture
    GLuint m_lit_plain_current = 0; ///< and for those without one
    GLuint m_lit_bound = 0;         ///< which of the two is in use; 0 outside the lit drawing
    gl::Owned m_line_vao, m_line_buffer;
    std::vector<glm::vec3> m_line_data;
    std::array<gl::Owned, 48> m_instance_ring;
    std::size_t m_ring_next = 0;
    gl::Owned m_empty_vao, m_particle_vao;
    /// The sun's shadow map in two: the still scenery's, drawn again only when the sun's view
    /// or what stands still changes, and what moves, drawn every frame; a point is in shadow
    /// when either says so.
    struct ShadowMap {
        gl::Owned framebuffer, texture;
    };
    ShadowMap m_still_shadow, m_moving_shadow;
    int m_shadow_size = 0;
    /// What the still map shows: through which view of the sun, and which still casters.
    struct StillShadowKey {
        glm::mat4 view_proj{0.0f};
        std::size_t casters = 0;
        bool valid = false;
    };
    StillShadowKey m_still_shadow_key;
    std::size_t m_still_casters_seen = 0; ///< this frame's still casters, as one number

    /// What each map-like render texture last showed: its view and how many frames ago.
    struct KeptView {
        glm::mat4 view_proj{0.0f};
        int age = 0;
    };
    std::map<std::string, KeptView, std::less<>> m_kept;

    // This frame's instances: opaque ones by mesh, then shadow casters by mesh.
    std::vector<std::vector<Item>> m_opaque, m_casters, m_still_casters;
    std::vector<Transparent> m_transparent;
    std::vector<Instance> m_staging;
    /// A mesh and its coarser cuts: at most a model part's own, its far copy and a coarser one.
    static constexpr int k_detail_steps = 3;
    std::array<std::vector<std::pair<float, const Item*>>, k_detail_steps> m_order;
    std::vector<glm::vec4> m_particle_data;
    RenderStats m_stats;
    bool m_warned_no_camera = false;
};

} // namespace engine
