#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/gl_util.h"
#include "engine/render/live_list.h"

namespace engine {

struct View;

/// A lamp's light where it falls on the ground, drawn at night: a round pool under a street
/// light or a shelter's lamp, or a beam ahead of its node's -Z (headlights). It lights the
/// road and, more faintly, the walls and vehicles standing in it. The lamp's glowing head is
/// the MeshRenderer's own emissive; this is only the light it throws.
class GroundLight : public Component, public LiveList<GroundLight> {
    BUSWAY_COMPONENT(GroundLight)
public:
    glm::vec3 color{1.0f, 0.86f, 0.62f};
    float intensity = 1.0f;
    /// A round pool's reach, in metres.
    float radius = 10.0f;
    /// Above 0, a beam this long (metres) instead of a round pool...
    float length = 0.0f;
    /// ... this wide at its far end.
    float width = 8.0f;

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~GroundLight() override { leave(this); }
};

/// The night's light on the ground, seen from above: every GroundLight near the view added
/// into one small picture, which the lit shader reads once per pixel at the pixel's place on
/// the map. One texture read per pixel whatever the number of lamps, which a software
/// rasteriser can afford where a light loop per pixel would not.
class LightPool {
public:
    /// The picture's texels across (and down); it covers `span` metres.
    static constexpr int size = 512;
    static constexpr float span = 200.0f;

    /// Builds the program; false with `error` set. Needs a current GL context.
    bool init(std::string& error);
    /// Draws the lights around what `view` looks at; false (and nothing drawn) when none is
    /// near. Leaves the framebuffer and viewport for the caller to set again.
    bool draw(const View& view);

    GLuint texture() const { return m_texture.id; }
    /// The picture's centre on the ground (x, z) and 1 / span, as the lit shader reads it.
    glm::vec3 rect() const { return m_rect; }
    /// How many lights the last draw took in.
    int lights() const { return m_lights; }

private:
    gl::Owned m_program, m_vao, m_buffer, m_framebuffer, m_texture;
    std::vector<glm::vec4> m_data;
    glm::vec3 m_rect{0.0f, 0.0f, 1.0f / span};
    int m_lights = 0;
};

} // namespace engine
