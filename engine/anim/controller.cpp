/*
 * Turns animator controller JSON into checked, read-only AnimatorController objects and keeps them
 * by name. A load looks in the cache first; on a miss the file is located, read and parsed, and
 * the outcome is stored even when it is null. The walk over the document takes parameters before
 * layers, and within a layer states, then entry, then transitions, because later parts name
 * earlier ones and are stored as indexes. The first problem throws; parse turns that into an error
 * text and a null result, which the file reader logs.
 */
#include "engine/anim/controller.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/json_limits.h"

namespace engine {

// Entry and transitions store the index found here, not the name, so the order of the states must
// not change once they are resolved. The first match wins; -1 means no such state.
int AnimLayer::find_state(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A transition's condition keeps this index, which is valid only while m_parameters keeps its
// order.
int AnimatorController::find_parameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

/// Walks a controller document; the first problem ends the walk with a message that says
/// where it is.
class ControllerReader {
public:
    // Thrown by fail and caught in parse. It does not derive from std::exception, so a handler for
    // that type would let it pass.
    struct Failure {
        std::string message;
    };

    // Keeps only a reference: the controller must outlive the reader. After a Failure it may be
    // half filled and has to be dropped, as parse does.
    explicit ControllerReader(AnimatorController& out) : m_out(out) {}

    void read(const json& doc) {
        if (!doc.is_object()) fail("", "expected an object at the top, found " + detail::describe_json(doc));
        for (const auto& [key, value] : doc.items()) {
            if (key != "parameters" && key != "layers") fail("", "unknown key \"" + key + "\"");
        }
        // Parameters come first because each transition's "when" is resolved against m_parameters
        // while the layers are being read.
        if (doc.contains("parameters")) read_parameters(doc["parameters"]);
        // The contains test must stay ahead of the lookup: doc is const, and nlohmann's const
        // operator[] has undefined behaviour for an absent key.
        if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty())
            fail("", "\"layers\" must be a list with at least one layer");
        const json& layers = doc["layers"];
        for (std::size_t i = 0; i < layers.size(); ++i)
            m_out.m_layers.push_back(read_layer(layers[i], i));
    }

private:
    [[noreturn]] static void fail(const std::string& where, const std::string& message) {
        throw Failure{where.empty() ? message : where + ": " + message};
    }

    void read_parameters(const json& params) {
        if (!params.is_object()) fail("\"parameters\"", "expected an object of name: bool");
        for (const auto& [name, value] : params.items()) {
            if (!value.is_boolean())
                fail("parameter \"" + name + "\"", "expected a bool, found " + detail::describe_json(value));
            m_out.m_parameters.push_back({name, value.get<bool>()});
        }
    }

    AnimLayer read_layer(const json& doc, std::size_t index) {
        AnimLayer layer;
        std::string where = "layer " + std::to_string(index);
        if (!doc.is_object()) fail(where, "expected an object, found " + detail::describe_json(doc));
        if (doc.contains("name") && !doc["name"].is_string()) fail(where, "\"name\" must be a string");
        // An unnamed layer takes its index as its name, so one at index 1 appears in messages as
        // layer "1".
        layer.name = doc.value("name", std::to_string(index));
        where = "layer \"" + layer.name + "\"";
        if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
            fail(where, "\"states\" must be a list with at least one state");
        for (std::size_t i = 0; i < doc["states"].size(); ++i) {
            AnimState state = read_state(doc["states"][i], where, i);
            // find_state stops at the first match, so a second state of the same name could never
            // be reached by name.
            if (layer.find_state(state.name) >= 0) fail(where, "two states named \"" + state.name + "\"");
            layer.states.push_back(std::move(state));
        }
        // Index 0 exists, since an empty state list was refused above. The states are complete by
        // now, so entry and transitions may name one from anywhere in the list.
        layer.entry = 0;
        if (doc.contains("entry"))
            layer.entry = state_index(layer, doc["entry"], where + " \"entry\"", false);
        if (doc.contains("transitions")) {
            const json& list = doc["transitions"];
            if (!list.is_array()) fail(where, "\"transitions\" must be a list");
            for (std::size_t i = 0; i < list.size(); ++i)
                layer.transitions.push_back(
                    read_transition(layer, list[i], where + " transition " + std::to_string(i)));
        }
        return layer;
    }

    static int state_index(const AnimLayer& layer, const json& name, const std::string& where,
                           bool any_allowed) {
        if (!name.is_string()) fail(where, "expected a state name, found " + detail::describe_json(name));
        std::string s = name.get<std::string>();
        // "any" becomes -1, which no real index can be. It is tested before the lookup, so as a
        // transition's source it keeps this meaning even if a state has that name; as a target or
        // entry it is an ordinary name.
        if (any_allowed && s == "any") return -1;
        int i = layer.find_state(s);
        if (i < 0) fail(where, "no state \"" + s + "\" in this layer");
        return i;
    }

    AnimState read_state(const json& doc, const std::string& layer_where, std::size_t index) {
        AnimState state;
        std::string where = layer_where + " state " + std::to_string(index);
        if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string())
            fail(where, "expected an object with a \"name\"");
        state.name = doc["name"].get<std::string>();
        where = layer_where + " state \"" + state.name + "\"";
        // Compared as float, so a tiny value that rounds to 0 is refused too. The length has to be
        // settled before the tracks are read, because key times are checked against it.
        if (!doc.contains("length") || !doc["length"].is_number() || doc["length"].get<float>() <= 0.0f)
            fail(where, "\"length\" must be a number of seconds above 0");
        state.length = doc["length"].get<float>();
        if (doc.contains("loop")) {
            if (!doc["loop"].is_boolean()) fail(where, "\"loop\" must be a bool");
            state.loop = doc["loop"].get<bool>();
        }
        if (doc.contains("tracks")) {
            if (!doc["tracks"].is_array()) fail(where, "\"tracks\" must be a list");
            for (std::size_t i = 0; i < doc["tracks"].size(); ++i)
                read_tracks(doc["tracks"][i], state, where + " track " + std::to_string(i));
        }
        return state;
    }

    // Refuses empty parts and dots. "Hips/Spine" gives "Hips" (start 0, slash at 4), then "Spine"
    // from 5. A leading, trailing or doubled slash yields an empty part and fails, while a wholly
    // empty path is accepted.
    static void check_node_path(const std::string& path, const std::string& where) {
        if (path.empty()) return;
        std::size_t start = 0;
        while (true) {
            std::size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part.empty() || part == "." || part == "..")
                fail(where, "\"node\": \"" + path + "\" is not a path of child names (\"Hips/Spine\")");
            if (slash == std::string::npos) break;
            // After a trailing slash, start equals the path's size, which substr still allows; the
            // next round then sees an empty part.
            start = slash + 1;
        }
    }

    // One entry may key several targets of one node: position, rotation and scale.
    void read_tracks(const json& doc, AnimState& state, const std::string& where) {
        if (!doc.is_object()) fail(where, "expected an object, found " + detail::describe_json(doc));
        if (!doc.contains("node") || !doc["node"].is_string()) fail(where, "\"node\" must be a path string");
        std::string node = doc["node"].get<std::string>();
        check_node_path(node, where);
        bool relative = false;
        if (doc.contains("relative")) {
            if (!doc["relative"].is_boolean()) fail(where, "\"relative\" must be a bool");
            relative = doc["relative"].get<bool>();
        }
        bool any = false;
        // Each target key makes its own Track, so an entry with "position" and "rotation" adds two
        // that share the node and the relative flag.
        for (const auto& [key, value] : doc.items()) {
            Track track;
            track.node = node;
            track.where = where;
            track.relative = relative;
            // These keys describe the entry and do not count as keying something. "component" and
            // "field" are checked only when "keys" is present.
            if (key == "node" || key == "component" || key == "field" || key == "relative") continue;
            if (key == "position")
                track.target = TrackTarget::Position;
            else if (key == "rotation")
                track.target = TrackTarget::Rotation;
            else if (key == "scale")
                track.target = TrackTarget::Scale;
            else if (key == "keys") {
                // The target has to be set before read_keys, which decides from it whether keys
                // hold a number or a triple.
                track.target = TrackTarget::Field;
                read_field_target(doc, track, where);
            } else
                fail(where, "unknown key \"" + key + "\"");
            read_keys(value, track, state.length, where + " \"" + key + "\"");
            state.tracks.push_back(std::move(track));
            any = true;
        }
        if (!any) fail(where, "keys nothing (give \"position\", \"rotation\", \"scale\" or \"keys\")");
    }

    static void read_field_target(const json& doc, Track& track, const std::string& where) {
        if (!doc.contains("component") || !doc["component"].is_string() || !doc.contains("field") ||
            !doc["field"].is_string())
            fail(where, "\"keys\" needs \"component\" and \"field\"");
        track.component = doc["component"].get<std::string>();
        track.field = doc["field"].get<std::string>();
        // Looked up while the file is read, so the component type must already be registered by
        // then.
        const TypeInfo* type = TypeRegistry::find(track.component);
        if (!type) fail(where, "unknown component type \"" + track.component + "\"");
        const FieldInfo* field = type->field(track.field);
        if (!field) fail(where, track.component + " has no field \"" + track.field + "\"");
        if (field->kind != std::string("float"))
            fail(where, track.component + "." + track.field + " is a " + field->kind + ", not a float");
    }

    // Fills times and one value list in step, so times[i] belongs to value i: floats for a field,
    // rotations for a rotation, vectors for position and scale. The first key may come later than
    // 0.
    static void read_keys(const json& keys, Track& track, float length, const std::string& where) {
        bool is_float = track.target == TrackTarget::Field;
        const char* shape = is_float ? "[seconds, number]" : "[seconds, [x, y, z]]";
        if (!keys.is_array() || keys.empty())
            fail(where, std::string("expected a list of ") + shape + " keys");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            std::string at = where + " key " + std::to_string(i);
            // Each test runs only if those before it passed, so k[1] is not touched until k is
            // known to be a pair.
            bool ok = k.is_array() && k.size() == 2 && k[0].is_number();
            if (ok && is_float) ok = k[1].is_number();
            if (ok && !is_float) {
                ok = k[1].is_array() && k[1].size() == 3;
                for (std::size_t j = 0; ok && j < 3; ++j)
                    ok = k[1][j].is_number();
            }
            if (!ok) fail(at, std::string("expected ") + shape + ", found " + detail::describe_json(k));
            float t = k[0].get<float>();
            // The slack allows for rounding: with a length of 1.2, a key at 1.20005 passes and one
            // at 1.2002 fails. The time is stored unclamped, so the last key can lie just past the
            // length.
            if (t < 0.0f || t > length + 1e-4f)
                fail(at, "time " + detail::describe_json(k[0]) + " is outside the state's length");
            // Equal times fail as well, which leaves no zero-length gap between neighbours: 0,
            // 0.5, 0.5 is refused at key 2.
            if (!track.times.empty() && t <= track.times.back()) fail(at, "times must rise from key to key");
            track.times.push_back(t);
            if (is_float) {
                track.floats.push_back(k[1].get<float>());
                continue;
            }
            glm::vec3 v(k[1][0].get<float>(), k[1][1].get<float>(), k[1][2].get<float>());
            if (track.target == TrackTarget::Rotation)
                track.rotations.push_back(euler_degrees(v));
            else
                track.vectors.push_back(v);
        }
    }

    Transition read_transition(const AnimLayer& layer, const json& doc, const std::string& where) {
        Transition t;
        if (!doc.is_object()) fail(where, "expected an object, found " + detail::describe_json(doc));
        for (const auto& [key, value] : doc.items()) {
            if (key != "from" && key != "to" && key != "when" && key != "exit_time" && key != "blend")
                fail(where, "unknown key \"" + key + "\"");
        }
        if (!doc.contains("from") || !doc.contains("to")) fail(where, "needs \"from\" and \"to\"");
        t.from = state_index(layer, doc["from"], where + " \"from\"", true);
        t.to = state_index(layer, doc["to"], where + " \"to\"", false);
        if (doc.contains("when")) {
            const json& when = doc["when"];
            if (!when.is_object()) fail(where, "\"when\" must be an object of parameter: bool");
            // Each name adds one condition, so two parameters give two entries. An empty object
            // adds none, and the transition then needs an "exit_time".
            for (const auto& [name, value] : when.items()) {
                int p = m_out.find_parameter(name);
                if (p < 0) fail(where, "\"when\" names an unknown parameter \"" + name + "\"");
                if (!value.is_boolean()) fail(where, "\"when\": \"" + name + "\" must be true or false");
                t.conditions.push_back({p, value.get<bool>()});
            }
        }
        if (doc.contains("exit_time")) {
            if (!doc["exit_time"].is_number() || doc["exit_time"].get<float>() < 0.0f)
                fail(where, "\"exit_time\" must be a number (of state lengths) not below 0");
            // Counted in state lengths, not seconds: 0.9 on a 2-second state stands for 1.8
            // seconds. Values above 1 are accepted.
            t.exit_time = doc["exit_time"].get<float>();
        }
        if (doc.contains("blend")) {
            if (!doc["blend"].is_number() || doc["blend"].get<float>() < 0.0f)
                fail(where, "\"blend\" must be a number of seconds not below 0");
            t.blend = doc["blend"].get<float>();
        }
        // Without either it would fire on every update, forever.
        if (t.conditions.empty() && !t.exit_time)
            fail(where, "needs \"when\" conditions or an \"exit_time\"");
        // Bool conditions can still hold after the state is re-entered, so they alone could
        // restart it on update after update.
        if (t.from == t.to && !t.exit_time)
            fail(where, "leads back to its own state without an \"exit_time\"");
        return t;
    }

    AnimatorController& m_out;
};

// Leaves cache and log alone: a failure comes back as null with the reason in error, prefixed by
// label. The name is stored for identification and plays no part in the parsing.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const std::string& text,
                                                                    const std::string& name,
                                                                    const std::string& label,
                                                                    std::string& error) {
    auto out = std::make_shared<AnimatorController>();
    out->m_name = name;
    out->m_file = label;
    std::optional<json> doc = parse_json(text, label, error);
    if (!doc) return nullptr;
    try {
        ControllerReader(*out).read(*doc);
    } catch (const ControllerReader::Failure& f) {
        error = label + ": " + f.message;
        return nullptr;
    }
    return out;
}

namespace {

struct CacheEntry {
    std::shared_ptr<const AnimatorController> controller; ///< null for a broken file
};

// Built on first use, so a load during static initialisation finds it ready. Access to the map is
// not locked; callers on several threads must synchronise.
std::map<std::string, CacheEntry, std::less<>>& cache() {
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}

std::shared_ptr<const AnimatorController> read_file(const std::string& name) {
    const AssetFile found = asset_file(AssetKind::Animator, name);
    // Refers into found, which therefore has to stay alive for the rest of the function.
    const std::filesystem::path& file = found.path;
    std::string error;
    std::shared_ptr<const AnimatorController> out;
    // Has to come before the general test, so that a badly formed name gets its own message.
    if (found.refusal == AssetRefusal::NotPlain) {
        error = "animator controller \"" + name + "\": not a plain name (letters, digits and '_')";
    } else if (!found) {
        error = "animator controller \"" + name + "\": " + found.problem();
    } else if (std::ifstream in(file); !in) {
        error = file.string() + ": no animator controller \"" + name + "\"";
    } else {
        // The stream opened in the condition above is still in scope in this branch.
        std::stringstream text;
        text << in.rdbuf();
        out = AnimatorController::parse(text.str(), name, file.string(), error);
    }
    // The branches above only fill in error, so a failed read is logged once, here.
    if (!out) Log::error(error);
    return out;
}

} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& name) {
    auto it = cache().find(name);
    // A null result is cached like a good one, so a broken file is read and logged once, and later
    // loads return null quietly until clear_cache.
    if (it == cache().end()) it = cache().emplace(name, CacheEntry{read_file(name)}).first;
    return it->second.controller;
}

// Controllers still held elsewhere live on through their shared_ptr. The next load of a name reads
// the file again and makes a new object, so old and new holders may differ.
void AnimatorController::clear_cache() {
    cache().clear();
}

} // namespace engine
