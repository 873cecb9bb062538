/*
 * Turns a level file into live nodes under the component's own node. load_level reads, builds and
 * checks a file under a detached root; on_wake finds the path, calls it, copies the title and
 * objective, compares the start marker, logs the problems and moves the built nodes over. A result
 * without a root means failure, and its error text says why.
 */
#include "game/levels/level_content.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/time_of_day.h"

namespace game {

LoadedLevel load_level(const std::filesystem::path& path, const std::string& label, std::size_t buses) {
    LoadedLevel out;
    out.file = LevelFile::read(path, out.error, label);
    if (!out.file) return out;
    out.root = out.file->build();
    if (!out.root) {
        out.error = label + ": the level's nodes could not be built";
        return out;
    }
    LevelCheckInput input;
    input.file = label;
    input.buses = buses;
    input.start_position = out.file->start_position;
    input.start_forward = out.file->start_forward();
    out.problems = check_level(*out.root, input);
    return out;
}

void LevelContent::on_wake() {
    // Set only at the end of a successful load, so a loaded level is not built twice, while a
    // failed one is tried again if the node wakes again.
    if (m_loaded) return;
    std::optional<std::filesystem::path> path = level_path(file);
    if (!path) {
        engine::Log::error("LevelContent on " + node().path() + ": \"" + file +
                           "\" is not a level name (words joined by '/', such as easy/01)");
        return;
    }
    const std::string label = "assets/levels/" + file + ".json";
    const std::size_t bus_count = buses ? buses->child_count() : 1;
    LoadedLevel level = load_level(*path, label, bus_count);
    if (!level.root) {
        engine::Log::error("level: " + level.error + "; the level stays empty");
        return;
    }
    m_problems = std::move(level.problems);
    title = level.file->title;
    objective = level.file->objective;
    if (engine::Node* marker = start.get()) {
        // Added before the loop that logs, so it is reported with the rest. Height is ignored, and
        // half a metre of difference on the ground is allowed.
        glm::vec3 d = marker->world_position() - level.file->start_position;
        if (glm::length(glm::vec2(d.x, d.z)) > 0.5f) {
            m_problems.push_back({label, "/", "the scene's start marker " + marker->path() +
                                                  " is not at the file's start (regenerate the gameplay scene)"});
        }
    }
    for (const LevelProblem& p : m_problems) engine::Log::error("level: " + p.line());

    // The nodes join the level's root one by one: their references were bound when the
    // whole tree was built, so order does not matter to them.
    engine::Node& built = *level.root;
    // Copied first, because moving a child away changes the list being walked.
    std::vector<engine::Node*> children;
    for (std::size_t i = 0; i < built.child_count(); ++i) children.push_back(built.child(i));
    for (engine::Node* child : children) child->set_parent(&node(), false);
    // The level is lit for its hour while it is the one played (only the chosen level is active).
    node().add_component<engine::TimeOfDay>()->time = engine::day_time_name(level.file->time);
    m_loaded = true;
    // The node count covers the top-level nodes moved, not the whole tree beneath them.
    char line[200];
    std::snprintf(line, sizeof line, "level: %s built under %s (%zu nodes, %zu problems)", label.c_str(),
                  node().path().c_str(), children.size(), m_problems.size());
    engine::Log::info(line);
}

BUSWAY_REGISTER(LevelContent) {
    type.field("file", &LevelContent::file)
        .field("start", &LevelContent::start)
        .field("buses", &LevelContent::buses)
        .field("title", &LevelContent::title)
        .field("objective", &LevelContent::objective);
}

} // namespace game
