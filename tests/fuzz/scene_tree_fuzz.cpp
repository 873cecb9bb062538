// Scene files, mutated as trees rather than as bytes: an input that parses is changed the
// way a modder or a broken tool changes a scene (a node or component dropped, a subtree
// copied elsewhere, a component of a real type added with fields of the right kinds, a
// reference pointed at another node, numbers pushed to their edges) and written back. So
// most inputs stay valid JSON that names real types and fields, and reach the component
// code behind the loader instead of stopping at its first syntax check. Inputs are loaded
// and played as the scene_file target does.

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_limits.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"
#include "support.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

using nlohmann::json;
using Rng = std::mt19937;

std::size_t pick(Rng& rng, std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }

// Every value of the tree, parents before children.
void gather(json& v, std::vector<json*>& out) {
    out.push_back(&v);
    if (v.is_object() || v.is_array())
        for (auto& child : v) gather(child, out);
}

// The node paths of the tree ("/Canvas/Button"), for references.
void node_paths(const json& nodes, const std::string& prefix, std::vector<std::string>& out) {
    if (!nodes.is_array()) return;
    for (const json& n : nodes) {
        if (!n.is_object() || !n.contains("name") || !n["name"].is_string()) continue;
        const std::string path = prefix + "/" + n["name"].get<std::string>();
        out.push_back(path);
        if (n.contains("children")) node_paths(n["children"], path, out);
    }
}

json edge_number(Rng& rng) {
    const double numbers[] = {0, -1, 1, 0.5, 1e9, -1e9, 1e308, -1e308, 2147483647, -2147483648.0, 4294967296.0, 1e-300};
    return numbers[pick(rng, std::size(numbers))];
}

// A value of the kind a field says it takes, sometimes of another kind on purpose.
json value_of_kind(const std::string& kind, const std::vector<std::string>& paths, Rng& rng) {
    if (kind.starts_with("list of ")) {
        json list = json::array();
        const std::size_t n = pick(rng, 4);
        for (std::size_t i = 0; i < n; ++i) list.push_back(value_of_kind(kind.substr(8), paths, rng));
        return list;
    }
    if (kind == "bool") return pick(rng, 2) == 0;
    if (kind == "int" || kind == "float" || kind == "double") return edge_number(rng);
    if (kind == "vec3" || kind == "quat" || kind == "rotation")
        return json::array({edge_number(rng), edge_number(rng), edge_number(rng)});
    if (kind == "node" || kind.find("component") != std::string::npos || kind.find('/') != std::string::npos) {
        if (paths.empty()) return "/";
        std::string path = paths[pick(rng, paths.size())];
        if (kind != "node" && pick(rng, 2) == 0) path += "#" + engine::TypeRegistry::all()[pick(rng, engine::TypeRegistry::all().size())]->name();
        return path;
    }
    if (kind == "call" || kind == "list of call") {
        return json{{"target", paths.empty() ? "/" : paths[pick(rng, paths.size())]}, {"call", "Start"}};
    }
    const char* words[] = {"", "a", "Player", "easy/01", "../../etc", "\xff\xfe", "Bus"};
    return words[pick(rng, std::size(words))];
}

json random_component(const std::vector<std::string>& paths, Rng& rng) {
    const std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::all();
    const engine::TypeInfo* type = types[pick(rng, types.size())];
    json c = {{"type", type->name()}};
    const auto& fields = type->fields();
    for (std::size_t i = 0, n = fields.empty() ? 0 : pick(rng, 4); i < n; ++i) {
        const engine::FieldInfo& f = fields[pick(rng, fields.size())];
        c[f.name] = value_of_kind(f.kind, paths, rng);
    }
    return c;
}

void mutate(json& doc, Rng& rng) {
    std::vector<json*> values;
    gather(doc, values);
    std::vector<std::string> paths;
    if (doc.is_object() && doc.contains("nodes")) node_paths(doc["nodes"], "", paths);
    json& at = *values[pick(rng, values.size())];
    switch (pick(rng, 7)) {
    case 0: // drop a member or an element
        if (at.is_object() && !at.empty()) {
            auto it = at.begin();
            std::advance(it, static_cast<long>(pick(rng, at.size())));
            at.erase(it.key());
        } else if (at.is_array() && !at.empty()) {
            at.erase(pick(rng, at.size()));
        }
        break;
    case 1: // copy a subtree into a list, or over a value
    {
        // Copied first: the subtree may hold the place it goes to.
        json copy = *values[pick(rng, values.size())];
        if (at.is_array()) at.push_back(std::move(copy));
        else at = std::move(copy);
    }
        break;
    case 2: // a component of a real type on some node
        for (json* v : values) {
            if (v->is_object() && v->contains("components") && (*v)["components"].is_array() && pick(rng, 3) == 0) {
                (*v)["components"].push_back(random_component(paths, rng));
                break;
            }
        }
        break;
    case 3: // a number to its edge
        if (at.is_number()) at = edge_number(rng);
        break;
    case 4: // a reference to another node
        if (at.is_string() && !paths.empty()) at = paths[pick(rng, paths.size())];
        break;
    case 5: // a new child node
        for (json* v : values) {
            const bool takes_children = v->is_object() && (!v->contains("children") || (*v)["children"].is_array());
            if (takes_children && v->contains("name") && pick(rng, 2) == 0) {
                json child = {{"name", "N" + std::to_string(pick(rng, 100))}};
                if (pick(rng, 2) == 0) child["components"] = json::array({random_component(paths, rng)});
                if (pick(rng, 4) == 0) child["template"] = value_of_kind("", paths, rng);
                (*v)["children"].push_back(std::move(child));
                break;
            }
        }
        break;
    default: // a node key of the format with a value of the wrong kind
        if (at.is_object()) {
            const char* keys[] = {"name", "tag", "active", "position", "rotation", "scale", "components",
                                  "children", "template", "overrides", "enabled"};
            json copy = *values[pick(rng, values.size())];
            at[keys[pick(rng, std::size(keys))]] = std::move(copy);
        }
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
    std::string error;
    std::optional<json> doc =
        engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size), "mutating", error);
    Rng rng(seed);
    // A fifth of the time, and whenever the input is no tree, the byte mutations run.
    if (!doc || pick(rng, 5) == 0) return LLVMFuzzerMutate(data, size, max_size);
    try {
        for (std::size_t i = 0, n = 1 + pick(rng, 3); i < n; ++i) mutate(*doc, rng);
    } catch (const json::exception&) {
        // A mutation that did not fit the tree it met; the bytes are mutated instead.
        return LLVMFuzzerMutate(data, size, max_size);
    }
    const std::string out = doc->dump(-1, ' ', false, json::error_handler_t::replace);
    if (out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::load_scene_and_play(data, size);
    return 0;
}
