/*
 * Builds the paths screenshots are saved to without touching the disk, so creating the folder and
 * writing the image are left to the caller; a name passed in is checked first, one built from the
 * clock is not.
 */
#include "engine/render/screenshot.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "engine/core/time.h"

namespace engine {

std::optional<std::filesystem::path> screenshot_path(const std::filesystem::path& data_dir, std::string_view name,
                                                     std::string& error) {
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    std::filesystem::path relative(name);
    if (name.empty()) {
        error = "a screenshot needs a file name";
        return std::nullopt;
    }
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        error = "screenshot " + quoted + " must be a path inside the data folder, not an absolute one";
        return std::nullopt;
    }
    // The test goes by whole parts: "a..b.png" passes, while "a/../b.png" is refused although it
    // would stay inside.
    for (const auto& part : relative) {
        if (part == "..") {
            error = "screenshot " + quoted + " may not leave the data folder with \"..\"";
            return std::nullopt;
        }
    }
    std::string ext = relative.extension().string();
    // Only this copy is lowered, so "Menu.PNG" passes and keeps its capitals in the returned path.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".png" || relative.filename() == ".png") {
        error = "screenshot " + quoted + " must be a .png file";
        return std::nullopt;
    }
    return data_dir / relative.lexically_normal();
}

std::filesystem::path key_screenshot_path(const std::filesystem::path& data_dir) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    // The frame number keeps apart two shots taken within the same second.
    return data_dir / "screenshots" /
           ("busway-" + std::string(stamp) + "-" + std::to_string(Time::frame_count()) + ".png");
}

} // namespace engine
