/*
 * Draws ImGui's finished command lists with one program, one vertex array and a pair of buffers
 * that are refilled for each list. init must succeed first. upload_fonts records its GL texture
 * name in the font atlas as the texture id, and draw binds whatever name each command carries, so
 * font text and other images take the same path.
 */
#include "engine/render/imgui_renderer.h"

#include <cstdint>

#include <imgui.h>

#include "engine/render/shaders.h"

namespace engine {

bool ImGuiRenderer::init(std::string& error) {
    const shaders::Program& ui = shaders::ui_program;
    GLuint p = gl::build_program(ui.label, ui.vertex, ui.fragment, error, ui.defines);
    if (!p) return false;
    m_program = gl::own_program(p);
    m_projection = glGetUniformLocation(p, "u_projection");
    m_texture = glGetUniformLocation(p, "u_texture");
    m_vao = gl::make_vertex_array();
    m_vertices = gl::make_buffer();
    m_indices = gl::make_buffer();
    glBindVertexArray(m_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.id);
    // The vertex array remembers this element buffer binding. The array buffer is remembered only
    // through the attribute pointers below, so it must be bound before they are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, normalised on the way in: 255 reaches the shader as 1.0 and 51 as
    // 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

void ImGuiRenderer::upload_fonts() {
    if (!ImGui::GetCurrentContext()) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // An atlas with no id, or with one that is not this renderer's texture, is uploaded again,
    // reusing the texture name if there is one.
    if (atlas->TexID && reinterpret_cast<std::uintptr_t>(atlas->TexID) == m_font.id) return;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) return;
    if (!m_font.id) m_font = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, m_font.id);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(m_font.id)));
}

void ImGuiRenderer::draw(const ImDrawData& data, int width, int height) {
    m_draw_calls = 0;
    // An empty display area would divide by zero in the scales below. The call count is already
    // reset, so it reads 0 after such a frame.
    if (data.CmdListsCount == 0 || data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;
    // The interface lays out in display units; scale them onto the framebuffer.
    float sx = width / data.DisplaySize.x, sy = height / data.DisplaySize.y;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of one so that coverage adds up properly: 0.5 drawn over a
    // clear target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(m_program.id);
    float l = data.DisplayPos.x, r = l + data.DisplaySize.x, t = data.DisplayPos.y, b = t + data.DisplaySize.y;
    // Column by column, this maps the display rectangle to clip space with y turned over. For 800
    // × 600 at the origin, x 0..800 becomes -1..1 and y 0..600 becomes 1..-1.
    const float projection[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                                  (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(m_projection, 1, GL_FALSE, projection);
    glUniform1i(m_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.id);
    const GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset value is a marker and not a real function, so it must not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
            float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom edge and ImGui from the top: with a
            // height of 600, a rectangle ending at y1 = 100 starts at 500.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(height - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), index_type,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
            ++m_draw_calls;
        }
    }
    // A scissor left on would also clip later clears. Depth testing and culling stay off, so a 3D
    // pass that follows has to enable them itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine
