#pragma once

#include <string>

#include "engine/render/gl_api.h"

namespace engine::gl {

/// Compiles and links a program from vertex and fragment bodies (without the header,
/// which comes from the current context's flavour: see gl_flavour.h);
/// `defines` ("#define SHADOWS 1\n") goes between the header and both bodies.
/// 0 with `error` naming `label` and the driver's log when it fails.
GLuint build_program(const char* label, const char* vertex_body, const char* fragment_body, std::string& error,
                     const char* defines = "");

/// Sets the bound 2D texture's filter both ways and clamps it at its edges: a picture drawn
/// into (a render texture, a light picture) rather than laid over a surface.
void clamped_sampling(GLint filter);

/// A GL name that deletes itself.
struct Owned {
    GLuint id = 0;
    void (*destroy)(GLuint) = nullptr;
    Owned() = default;
    Owned(GLuint i, void (*d)(GLuint)) : id(i), destroy(d) {}
    Owned(Owned&& o) noexcept : id(o.id), destroy(o.destroy) { o.id = 0; }
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) {
            reset();
            id = o.id;
            destroy = o.destroy;
            o.id = 0;
        }
        return *this;
    }
    ~Owned() { reset(); }
    void reset() {
        if (id && destroy) destroy(id);
        id = 0;
    }
};

Owned make_buffer();
Owned make_vertex_array();
Owned make_texture();
Owned make_framebuffer();
Owned make_renderbuffer();
Owned own_program(GLuint program);

} // namespace engine::gl
