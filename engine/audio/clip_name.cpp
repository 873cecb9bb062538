/*
 * Checks, reads and writes a clip name as a plain JSON string, listing the known clips when a name
 * is wrong.
 */
#include "engine/audio/clip_name.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

/// The clip names as one line for an error message.
std::string known_clip_names() {
    std::string all;
    for (const std::string& n : AudioClips::names())
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

} // namespace

void FieldCodec<ClipName>::check(const json& v, FieldChecker& c) {
    if (!v.is_string()) return c.error("expected a clip name, found " + detail::describe_json(v));
    // The early return above guarantees a string here; get_ref throws on another type.
    const std::string& name = v.get_ref<const std::string&>();
    // An empty name passes, meaning no clip.
    if (!name.empty() && !AudioClips::known(name))
        c.error("no clip named \"" + name + "\" (clips: " + known_clip_names() + ")");
}

void FieldCodec<ClipName>::apply(ClipName& out, const json& v, FieldResolver&) { out.name = v.get<std::string>(); }

void FieldCodec<ClipName>::write(const ClipName& v, json& out) { out = v.name; }

} // namespace engine
