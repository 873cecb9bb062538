#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <imgui.h>

#include "engine/render/gl_util.h"

namespace engine {

struct Picture;

/// Textures by name: pictures the game loads for the interface, and the render textures
/// cameras draw into ("minimap", "map"). The renderer owns the one store; without a
/// window (headless) there is none and every look-up answers 0.
class Textures {
public:
    /// The ImGui handle of a named texture or render texture; 0 when unknown or headless.
    static ImTextureID imgui_id(std::string_view name);
    /// Uploads a picture under `name`, replacing one of that name. False when headless.
    static bool add(const std::string& name, const Picture& image);
    /// Reads a picture file into `name`; false with an error line when it cannot.
    static bool load_file(const std::string& name, const std::filesystem::path& file);

    // For the renderer.
    struct Target {
        gl::Owned framebuffer, color, depth;
        int width = 0, height = 0;
    };
    Textures();
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;
    /// The render texture `name` at that size, made or resized as needed.
    Target& target(const std::string& name, int width, int height);
    /// The render texture `name`, or nullptr.
    const Target* find_target(std::string_view name) const;
    GLuint texture(std::string_view name) const;

private:
    struct Uploaded {
        gl::Owned texture;
        int width = 0, height = 0;
    };
    std::map<std::string, Uploaded, std::less<>> m_pictures;
    std::map<std::string, Target, std::less<>> m_targets;
};

} // namespace engine
