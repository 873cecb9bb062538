#pragma once

// A clip named in a scene file. Scene loading checks the name against the clips the game
// has, so a misspelt sound is reported with its file, node and field instead of playing
// silence later.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"

namespace engine {

/// The name of one of AudioClips' clips; empty for none.
struct ClipName {
    std::string name;

    ClipName() = default;
    ClipName(std::string n) : name(std::move(n)) {} // NOLINT: a name is a clip name
    ClipName(const char* n) : name(n) {}            // NOLINT

    bool empty() const { return name.empty(); }
    /// The clip, or nullptr for an empty or unknown name.
    const AudioClip* clip() const { return AudioClips::get(name); }
    friend bool operator==(const ClipName&, const ClipName&) = default;
};

template <> struct FieldCodec<ClipName> {
    static const char* kind() { return "clip"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(ClipName& out, const json& v, FieldResolver&);
    static void write(const ClipName& v, json& out);
};

} // namespace engine
