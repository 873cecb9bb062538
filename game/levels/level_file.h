#pragma once

// A level file: assets/levels/<mode>/<NN>.json, a short list of placed blocks.
//   { "generated_by": "tools/levels/levels.py",             (the tool that wrote it, kept)
//     "title": "Market Street",
//     "objective": "New: ...",                            (the one line the level opens with)
//     "fuel_minutes": 5,                                  (easy levels: the fuel supply)
//     "time": "night",                                    (day, evening or night; day when left out)
//     "start": { "position": [2.2, 0.3, 0], "heading": 0 },
//     "nodes": [ { "template": "StationBay", "name": "Station", ... }, ... ] }
// "nodes" are scene nodes as in a scene file (mostly template instances); they become the
// children of the level's root. References inside them start at the level: "/Route/P3".
// The start pose is where the bus stands at the start, facing its -Z turned by `heading`
// degrees about the vertical axis.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/blueprint.h"
#include "engine/render/time_of_day.h"

namespace engine {
class Node;
}

namespace game {

/// One level file, read and checked against the scene format, ready to be built.
struct LevelFile {
    std::string file;  ///< as named in messages
    std::string generated_by; ///< the tool that wrote the file; empty when made by hand
    std::string title;
    std::string objective; ///< what the level asks, and what is new in it; empty: the scene's own text
    std::optional<float> fuel_minutes;
    engine::DayTime time = engine::DayTime::Day; ///< the hour the level is lit for
    glm::vec3 start_position{0.0f};
    float start_heading = 0.0f; ///< degrees about +Y
    engine::Blueprint blueprint; ///< a root node whose children are the level's nodes

    /// Reads `path` (named `label` in messages, the path itself when empty). On a problem
    /// returns nothing and sets `error` to one line naming the file, and where the problem
    /// is in it.
    static std::optional<LevelFile> read(const std::filesystem::path& path, std::string& error,
                                         const std::string& label = {});
    /// The same from text in memory; `label` names it in messages.
    static std::optional<LevelFile> parse(const std::string& text, const std::string& label, std::string& error);

    /// The level's nodes, built detached: a root named `root_name` holding them.
    std::unique_ptr<engine::Node> build() const;
    /// The forward direction of the start pose.
    glm::vec3 start_forward() const;
};

/// The file of a level name such as "easy/01" under the assets' levels folder; nothing
/// for a name that is not made of plain words joined by '/' (it could leave the folder).
std::optional<std::filesystem::path> level_path(const std::string& name);

/// The "title" of the level file `name` ("easy/01"), read without building the level, for
/// the menus; empty when the file or its title cannot be read.
std::string level_title(const std::string& name);

/// The name of a level's file: "easy/01" for level 1 of mode 1, "challenge/10" for level 10
/// of mode 2.
std::string level_name(int mode, int level);

} // namespace game
