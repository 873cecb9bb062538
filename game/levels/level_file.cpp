/*
 * Reads a level's JSON into a LevelFile, builds its nodes, and turns level names into paths and
 * titles. read loads the bytes and hands them to parse, which checks the keys one after another
 * and stops at the first error. The nodes are kept as a blueprint and become real nodes when build
 * is called. level_title goes its own short way: it looks at the title alone and reports no
 * errors.
 */
#include "game/levels/level_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/node.h"
#include "engine/core/json_limits.h"

namespace game {

namespace {

// Components are written as they are read, so after a failure out may be partly changed; parse
// drops the whole level in that case.
bool read_vec3(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

std::optional<LevelFile> LevelFile::read(const std::filesystem::path& path, std::string& error,
                                         const std::string& label) {
    const std::string name = label.empty() ? path.string() : label;
    std::ifstream in(path, std::ios::binary);
    // Some systems let a directory be opened as a stream, so that is asked separately.
    if (!in || std::filesystem::is_directory(path)) {
        error = name + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), name, error);
}

std::optional<LevelFile> LevelFile::parse(const std::string& text, const std::string& label, std::string& error) {
    std::optional<nlohmann::json> parsed = engine::parse_json(text, label, error);
    if (!parsed) return std::nullopt;
    nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = label + ": a level file is an object with \"start\" and \"nodes\"";
        return std::nullopt;
    }
    // A misspelt key such as "objectiv" is thus an error rather than a setting silently ignored. A
    // new key has to be added here and in the message below.
    static const char* known[] = {"generated_by", "title", "objective", "fuel_minutes", "time", "start", "nodes"};
    for (const auto& [key, value] : doc.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) {
            error = label + ": unknown key \"" + key +
                    "\" (a level file has generated_by, title, objective, fuel_minutes, time, start, nodes)";
            return std::nullopt;
        }
    }
    LevelFile level;
    level.file = label;
    if (doc.contains("generated_by")) {
        if (!doc["generated_by"].is_string()) {
            error = label + ": \"generated_by\" is not the name of the tool that wrote the file";
            return std::nullopt;
        }
        level.generated_by = doc["generated_by"].get<std::string>();
    }
    for (auto [key, field] : {std::pair{"title", &level.title}, std::pair{"objective", &level.objective}}) {
        if (!doc.contains(key)) continue;
        if (!doc[key].is_string()) {
            error = label + ": \"" + key + "\" is not text";
            return std::nullopt;
        }
        *field = doc[key].get<std::string>();
    }
    if (doc.contains("fuel_minutes")) {
        const auto& fuel = doc["fuel_minutes"];
        // Whole numbers pass as well as fractions; 0 and anything below are refused.
        if (!fuel.is_number() || fuel.get<double>() <= 0.0) {
            error = label + ": \"fuel_minutes\" must be a number above 0";
            return std::nullopt;
        }
        level.fuel_minutes = fuel.get<float>();
    }
    if (doc.contains("time")) {
        const auto& time = doc["time"];
        // A value that is not text and a name day_time_from does not know both end as nullopt, and
        // so share one message.
        const std::optional<engine::DayTime> value =
            time.is_string() ? engine::day_time_from(time.get<std::string>()) : std::nullopt;
        if (!value) {
            error = label + ": \"time\" must be \"day\", \"evening\" or \"night\", found " + engine::json_excerpt(time);
            return std::nullopt;
        }
        level.time = *value;
    }
    // The order of the tests matters: the type is checked before the position is looked up, and
    // read_vec3 comes last because it writes straight into the level.
    const auto start = doc.find("start");
    if (start == doc.end() || !start->is_object() || !start->contains("position") ||
        !read_vec3((*start)["position"], level.start_position)) {
        error = label + ": \"start\" needs a \"position\" of three numbers";
        return std::nullopt;
    }
    if (start->contains("heading")) {
        if (!(*start)["heading"].is_number()) {
            error = label + ": \"start\": \"heading\" is not a number";
            return std::nullopt;
        }
        level.start_heading = (*start)["heading"].get<float>();
    }
    const auto nodes = doc.find("nodes");
    if (nodes == doc.end() || !nodes->is_array()) {
        error = label + ": \"nodes\" must be a list of nodes";
        return std::nullopt;
    }
    // The nodes are read as the children of a template's root, so their references start
    // at the level and every error names the file and the node.
    nlohmann::json root = {{"name", "Level"}, {"children", *nodes}};
    std::optional<engine::Blueprint> bp = engine::Blueprint::parse_template(root.dump(), label, error);
    if (!bp) return std::nullopt;
    level.blueprint = std::move(*bp);
    return level;
}

// parse wrapped the list in one root, so the first built node stands for the whole level.
// Ownership passes to the caller, and null means nothing was built.
std::unique_ptr<engine::Node> LevelFile::build() const {
    auto nodes = blueprint.build();
    return nodes.empty() ? nullptr : std::move(nodes.front());
}

// The heading is in degrees about +Y: 0 faces -Z and 90 faces -X, so positive values turn left.
glm::vec3 LevelFile::start_forward() const {
    glm::quat turn = glm::angleAxis(glm::radians(start_heading), glm::vec3(0, 1, 0));
    return turn * glm::vec3(0, 0, -1);
}

std::optional<std::filesystem::path> level_path(const std::string& name) {
    engine::AssetFile found = engine::asset_file(engine::AssetKind::Level, name);
    if (!found) return std::nullopt;
    return found.path;
}

std::string level_title(const std::string& name) {
    std::optional<std::filesystem::path> path = level_path(name);
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    // With exceptions off, bad JSON or a file that could not be opened gives a discarded value,
    // and the title comes back empty.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {};
    auto title = doc.find("title");
    return title != doc.end() && title->is_string() ? title->get<std::string>() : std::string();
}

// Mode 2 gives the challenge folder and any other mode the easy one. Level 1 in mode 1 becomes
// "easy/01"; the number is padded to two digits, and a longer one keeps its length.
std::string level_name(int mode, int level) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", level);
    return std::string(mode == 2 ? "challenge/" : "easy/") + number;
}

} // namespace game
