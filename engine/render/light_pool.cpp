/*
 * Renders the lamps near the view into a small top-down picture of the ground, adding their light
 * together. Each draw places the picture ahead of the camera, gathers the lamps that reach it into
 * m_data, and draws them all as instances of one four-vertex strip. The GL objects come from init,
 * which must have succeeded before draw is called. The picture's place is kept in m_rect, which
 * goes both to this program and to whoever samples the texture.
 */
#include "engine/render/light_pool.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/shaders.h"

namespace engine {

namespace {

// The view's eye stands this far inside the picture's back edge: most of the picture lies
// ahead, where the camera looks.
constexpr float k_behind = 30.0f;

} // namespace

bool LightPool::init(std::string& error) {
    const shaders::Program& p = shaders::light_pool_program;
    GLuint id = gl::build_program(p.label, p.vertex, p.fragment, error, p.defines);
    if (!id) return false;
    m_program = gl::own_program(id);
    m_vao = gl::make_vertex_array();
    m_buffer = gl::make_buffer();
    glBindVertexArray(m_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id);
    // Each lamp is three vec4s, 48 bytes, in the order draw() appends them: place and heading,
    // then reach, width and beam flag, then colour. The divisor of 1 advances them once per lamp
    // instead of once per vertex. A change to this layout has to be made in both places.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 3 * sizeof(glm::vec4),
                              reinterpret_cast<const void*>(i * sizeof(glm::vec4)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    // Light over two, in eight bits: up to twice a lamp's full light where pools overlap, and
    // a format every phone can draw into.
    m_texture = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, m_texture.id);
    // Null data only reserves the storage; draw() clears it before adding any light.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::clamped_sampling(GL_LINEAR);
    m_framebuffer = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture.id, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the night's light picture cannot be drawn into on this GL driver";
        return false;
    }
    return true;
}

bool LightPool::draw(const View& view) {
    m_lights = 0;
    const auto& lights = GroundLight::all();
    if (lights.empty()) return false;
    // The picture lies along the way the camera looks, moved in whole texels so that the
    // pools do not shimmer as the camera moves.
    glm::vec3 forward = -glm::vec3(glm::inverse(view.view)[2]);
    glm::vec2 flat(forward.x, forward.z);
    // A camera looking straight down has almost no heading on the ground, and normalising that
    // could give NaN, so -Z stands in for it.
    flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : glm::vec2(0.0f, -1.0f);
    // With a span of 200 the centre lies 100 - 30 = 70 metres ahead, so the picture covers 170
    // metres in front of the eye and 30 behind it.
    glm::vec2 centre = glm::vec2(view.position.x, view.position.z) + flat * (span * 0.5f - k_behind);
    const float texel = span / static_cast<float>(size);
    // A texel is 200 / 512 = 0.390625 metres. A centre at x = 10 is 25.6 texels, rounds to 26 and
    // lands on 10.15625.
    centre = glm::round(centre / texel) * texel;
    m_rect = glm::vec3(centre, 1.0f / span);

    m_data.clear();
    for (const GroundLight* l : lights) {
        if (l->intensity <= 0.0f) continue;
        const Node& n = l->node();
        const glm::vec3 at = n.world_position();
        const bool beam = l->length > 0.0f;
        // A length above 0 makes the lamp a beam and its radius is then ignored.
        const float reach = beam ? l->length : l->radius;
        const glm::vec2 d = glm::abs(glm::vec2(at.x, at.z) - centre);
        // Keeps a lamp just outside the picture if its light can still reach in: a pool of radius
        // 10 is dropped only beyond 110 metres from the centre along x or z.
        if (reach <= 0.0f || std::max(d.x, d.y) > span * 0.5f + reach) continue;
        const glm::vec3 f = n.forward();
        glm::vec2 ahead(f.x, f.z);
        ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec2(0.0f, -1.0f);
        m_data.emplace_back(at.x, at.z, ahead.x, ahead.y);
        m_data.emplace_back(reach, l->width, beam ? 1.0f : 0.0f, 0.0f);
        m_data.emplace_back(l->color * l->intensity, 0.0f);
        ++m_lights;
    }
    // Lamps may exist and yet all be dark or out of reach; leaving here means no GL state has been
    // touched.
    if (m_lights == 0) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.id);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Plain addition, so overlapping pools sum and the order of lamps does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(m_program.id);
    glUniform3fv(glGetUniformLocation(m_program.id, "u_rect"), 1, glm::value_ptr(m_rect));
    glBindVertexArray(m_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id);
    // Replaces the whole store on each draw, so the buffer follows the number of lamps: three
    // lamps give nine vec4s, 144 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_data.size() * sizeof(glm::vec4)), m_data.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, m_lights);
    glDisable(GL_BLEND);
    // Depth writes must come back on, since a masked depth buffer also ignores glClear. The depth
    // test, culling and scissor test stay disabled for the caller to set.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return true;
}

BUSWAY_REGISTER(GroundLight) {
    type.field("color", &GroundLight::color)
        .field("intensity", &GroundLight::intensity)
        .field("radius", &GroundLight::radius)
        .field("length", &GroundLight::length)
        .field("width", &GroundLight::width);
}

} // namespace engine
