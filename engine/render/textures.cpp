/*
 * Keeps GL textures by name in two maps, one for uploaded pictures and one for render targets. The
 * static calls reach the maps through one file-wide pointer, set while a store lives, so game code
 * needs no store passed to it. Drawing code holds the store itself and asks it for targets.
 */
#include "engine/render/textures.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine {

namespace {
Textures* g_store = nullptr;
} // namespace

Textures::Textures() { g_store = this; }
Textures::~Textures() {
    // A store built later has taken the pointer over, so an older one going away must leave it
    // alone.
    if (g_store == this) g_store = nullptr;
}

GLuint Textures::texture(std::string_view name) const {
    // Targets are searched first, so a render texture hides a picture of the same name.
    if (auto t = m_targets.find(name); t != m_targets.end()) return t->second.color.id;
    if (auto p = m_pictures.find(name); p != m_pictures.end()) return p->second.texture.id;
    return 0;
}

ImTextureID Textures::imgui_id(std::string_view name) {
    if (!g_store) return ImTextureID{};
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(g_store->texture(name)));
}

bool Textures::add(const std::string& name, const Picture& image) {
    if (!g_store || image.empty()) return false;
    Uploaded& p = g_store->m_pictures[name];
    // Replacing a picture keeps its GL name, so handles already given out show the new image.
    if (!p.texture.id) p.texture = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, p.texture.id);
    gl::clamped_sampling(GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    p.width = image.width;
    p.height = image.height;
    return true;
}

bool Textures::load_file(const std::string& name, const std::filesystem::path& file) {
    std::string error;
    auto image = load_png(file, error);
    if (!image) {
        Log::error("render: texture \"" + name + "\": " + error);
        return false;
    }
    return add(name, *image);
}

Textures::Target& Textures::target(const std::string& name, int width, int height) {
    Target& t = m_targets[name];
    // Asking for 256 by 256 twice builds once; a change to 512 by 256 makes new GL objects, so an
    // ImGui handle must be looked up again after a resize.
    if (t.framebuffer.id && t.width == width && t.height == height) return t;
    t.framebuffer = gl::make_framebuffer();
    t.color = gl::make_texture();
    t.depth = gl::make_renderbuffer();
    t.width = width;
    t.height = height;
    glBindTexture(GL_TEXTURE_2D, t.color.id);
    gl::clamped_sampling(GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.id);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.id);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("render: the render texture \"" + name + "\" is incomplete on this GL driver");
    // Only a rebuild ends with framebuffer 0 bound; the early return above leaves the bindings as
    // they were.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

const Textures::Target* Textures::find_target(std::string_view name) const {
    auto t = m_targets.find(name);
    return t == m_targets.end() ? nullptr : &t->second;
}

} // namespace engine
