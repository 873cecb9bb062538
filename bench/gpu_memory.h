// What the textures of the current GL context hold: every texture name the context knows is
// looked at, and each level of its mip chain counted at the size and format it was uploaded
// with (render targets' colour textures and the shadow map included; renderbuffers are not
// textures and are left out). Desktop GL only: GLES 3.0 cannot ask a texture for its levels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/gl_api.h"

namespace bench {

struct TextureMemory {
    std::size_t textures = 0;
    std::size_t bytes = 0;
};

#if !defined(BUSWAY_GLES)

/// Bytes a texel of `format` takes as the driver stores it (depth 24 sits in 32 bits).
inline std::size_t texel_bytes(GLint format) {
    switch (format) {
    case GL_R8: return 1;
    case GL_RG8: case GL_R16F: case GL_DEPTH_COMPONENT16: return 2;
    case GL_RGB8: case GL_SRGB8: return 3; // as asked for; drivers often pad these to 4
    case GL_RGBA16F: case GL_RG32F: return 8;
    case GL_RGBA32F: return 16;
    case GL_RGB16F: return 6;
    case GL_RGB32F: return 12;
    default: return 4; // RGBA8, SRGB8_ALPHA8, R32F, R11F_G11F_B10F, the depth formats
    }
}

/// Sums every texture's mip chain. Names are handed out from 1 upward; the scan stops after a
/// long run of unused names.
inline TextureMemory texture_memory() {
    TextureMemory out;
    while (glGetError() != GL_NO_ERROR) {
    }
    constexpr GLuint k_gap = 512;
    GLint bound_2d = 0, bound_array = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_2d);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound_array);
    for (GLuint name = 1, last = 0; name < last + k_gap || name < k_gap; ++name) {
        if (!glIsTexture(name)) continue;
        last = name;
        // A texture answers only on the target it was made for.
        GLenum target = GL_TEXTURE_2D;
        glBindTexture(target, name);
        if (glGetError() != GL_NO_ERROR) {
            target = GL_TEXTURE_2D_ARRAY;
            glBindTexture(target, name);
            if (glGetError() != GL_NO_ERROR) continue;
        }
        ++out.textures;
        for (GLint level = 0; level < 16; ++level) {
            GLint w = 0, h = 0, d = 0, format = 0;
            glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
            if (w <= 0) break;
            glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
            glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &d);
            glGetTexLevelParameteriv(target, level, GL_TEXTURE_INTERNAL_FORMAT, &format);
            out.bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                         static_cast<std::size_t>(d > 0 ? d : 1) * texel_bytes(format);
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound_2d));
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(bound_array));
    return out;
}

#endif

} // namespace bench
