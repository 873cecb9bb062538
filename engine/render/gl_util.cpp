/*
 * Compiles and links shader programs, and wraps GL names in Owned so that each is deleted with its
 * holder. A program comes out of build_program as a bare name, and own_program then takes charge
 * of it. Everything here acts on the current GL context, deletions included.
 */
#include "engine/render/gl_util.h"

#include <vector>

#include "engine/render/gl_flavour.h"

namespace engine::gl {

namespace {

GLuint compile(GLenum stage, const char* defines, const char* body, std::string& log) {
    GLuint shader = glCreateShader(stage);
    // GL joins the three strings in this order, and the header leads because it holds #version.
    // Null lengths mean each part is read up to its terminator, so `defines` must be "" and not
    // null when there are none.
    const char* parts[] = {shader_header(current_flavour()), defines, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed character keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        log = text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint build_program(const char* label, const char* vertex_body, const char* fragment_body, std::string& error,
                     const char* defines) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex_body, log);
    if (!vs) {
        error = std::string("the ") + label + " vertex shader does not compile: " + log;
        return 0;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragment_body, log);
    if (!fs) {
        // The shaders are bare names, not Owned, so this early exit has to delete the one already
        // made.
        glDeleteShader(vs);
        error = std::string("the ") + label + " fragment shader does not compile: " + log;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it along with the program, so
    // neither path below has shaders left to clean up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        // The array starts zeroed, so an empty log still reads as an empty string; a longer log is
        // cut to fit.
        glGetProgramInfoLog(program, sizeof text - 1, nullptr, text);
        error = std::string("the ") + label + " shaders do not link: " + text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

Owned make_buffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    // The lambda captures nothing, which lets it convert to the plain function pointer that Owned
    // stores.
    return {id, [](GLuint i) { glDeleteBuffers(1, &i); }};
}
Owned make_vertex_array() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return {id, [](GLuint i) { glDeleteVertexArrays(1, &i); }};
}
Owned make_texture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return {id, [](GLuint i) { glDeleteTextures(1, &i); }};
}
Owned make_framebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return {id, [](GLuint i) { glDeleteFramebuffers(1, &i); }};
}
Owned make_renderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return {id, [](GLuint i) { glDeleteRenderbuffers(1, &i); }};
}
// Takes over ownership, so the caller must not delete the program as well. An id of 0 is harmless
// because Owned skips it.
Owned own_program(GLuint program) {
    return {program, [](GLuint i) { glDeleteProgram(i); }};
}

// Affects the texture bound on the active unit, so bind first. The same value serves as the
// magnifying filter, which rules out the mipmap filters; with GL_LINEAR or GL_NEAREST a texture
// that has only level 0 is complete.
void clamped_sampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace engine::gl
