#pragma once

// Reading JSON from files the game does not control (scenes, templates, levels, animators,
// scripts, and whatever a player or a damaged download puts in their place): a document
// too large, nested too deep or holding too many values is refused with one line that
// names the file, the place inside it and the limit, before anything walks the tree.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
    /// Bytes of text. The largest file we ship is about 0.2 MB.
    std::size_t max_bytes = 8u << 20;
    /// Containers inside containers. Ours nest about 20 deep.
    int max_depth = 64;
    /// Values of every kind (numbers, strings, lists, objects...). Ours hold up to 10,000.
    std::size_t max_values = 1'000'000;
};

/// Parses `text` (read from `label`). On any problem returns nothing and sets `error` to
/// "<label>: ..." with the JSON path of the place (e.g. "/nodes/3/children/0") and the limit.
std::optional<nlohmann::json> parse_json(std::string_view text, const std::string& label, std::string& error,
                                         const JsonLimits& limits = {});

/// At most `max` characters of `value` as compact JSON (as `dump()` writes it), with "..."
/// when cut: for error lines. The
/// value is never written out whole, so a huge or deep value costs no more than a small one.
std::string json_excerpt(const nlohmann::json& value, std::size_t max = 40);

/// `path` (a JSON pointer or node path) cut in the middle when longer than `max` characters.
std::string short_path(const std::string& path, std::size_t max = 120);

} // namespace engine
