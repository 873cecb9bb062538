#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// An 8-bit RGBA picture with its first row at the top, as PNG files store it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at column `x`, row `y` from the top; black outside the picture.
    glm::u8vec4 at(int x, int y) const;
    /// The mean colour of a square of `radius` pixels around (x, y), 0..1 per channel.
    glm::vec4 mean(int x, int y, int radius) const;

    /// Reads the bound read framebuffer's rectangle (GL rows go bottom-up; the result is top-down).
    static Picture read_framebuffer(int x, int y, int width, int height);
};

/// Writes `image` as a PNG, creating missing parent folders. On failure, returns false and
/// sets `error` to a line naming the file.
bool save_png(const Picture& image, const std::filesystem::path& file, std::string& error);
/// Reads a PNG (or any picture stb reads) as RGBA, or nothing with `error` set.
std::optional<Picture> load_png(const std::filesystem::path& file, std::string& error);

} // namespace engine
