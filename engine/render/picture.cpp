/*
 * Carries 8-bit RGBA pixels between GL, memory and image files, four bytes a pixel with the top
 * row first. read_framebuffer or load_png fills a Picture, at and mean sample it, and save_png
 * writes it out. Failures of the file functions come back as error text.
 */
#include "engine/render/picture.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/render/gl_api.h"

namespace engine {

glm::u8vec4 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    // Widening before the multiplication keeps the index from overflowing int in a large picture.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

glm::vec4 Picture::mean(int x, int y, int radius) const {
    glm::vec4 sum(0.0f);
    int n = 0;
    // The square is cut to the picture, so edge pixels average fewer samples: radius 1 at (0, 0)
    // takes 4 pixels, not 9. A square wholly outside leaves n at 0 and gives zero.
    for (int j = std::max(0, y - radius); j <= std::min(height - 1, y + radius); ++j) {
        for (int i = std::max(0, x - radius); i <= std::min(width - 1, x + radius); ++i) {
            sum += glm::vec4(at(i, j)) / 255.0f;
            ++n;
        }
    }
    return n ? sum / static_cast<float>(n) : sum;
}

Picture Picture::read_framebuffer(int x, int y, int w, int h) {
    Picture image;
    if (w <= 0 || h <= 0) return image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> rows(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        // GL's last row becomes the first: with h = 3, row 0 copies from source row 2.
        std::memcpy(&image.rgba[row * stride], &rows[(h - 1 - row) * stride], stride);
    }
    return image;
}

bool save_png(const Picture& image, const std::filesystem::path& file, std::string& error) {
    if (image.empty()) {
        error = "cannot write " + file.string() + ": the picture is empty";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<Picture> load_png(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand to RGBA whatever the file holds; channels receives the file's
    // own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = "cannot read " + file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return std::nullopt;
    }
    Picture image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

} // namespace engine
