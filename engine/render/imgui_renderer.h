#pragma once

#include <string>

#include "engine/render/gl_util.h"

struct ImDrawData;

namespace engine {

/// Draws Dear ImGui's draw data (the interface's widgets, text and icons) over the 3D
/// frame. The interface module owns the ImGui context; this only uploads its font atlas
/// and draws what it built.
class ImGuiRenderer {
public:
    bool init(std::string& error);
    /// Uploads the current context's font atlas if it has not been (or was rebuilt).
    void upload_fonts();
    /// Draws `data` into the bound framebuffer of `width` × `height` pixels.
    void draw(const ImDrawData& data, int width, int height);
    int draw_calls() const { return m_draw_calls; }

private:
    gl::Owned m_program, m_vao, m_vertices, m_indices, m_font;
    GLint m_projection = -1, m_texture = -1;
    int m_draw_calls = 0;
};

} // namespace engine
