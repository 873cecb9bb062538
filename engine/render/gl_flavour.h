#pragma once

#include <optional>
#include <string_view>

namespace engine::gl {

/// Which kind of GL context the window asks for. Shaders are written once, in the part of
/// GLSL both understand; only their first lines differ.
enum class Flavour { Desktop, Es };

/// The flavour a new window asks for: always ES in a GLES build; otherwise the
/// BUSWAY_GL environment variable ("es" or "desktop"), else desktop.
Flavour requested_flavour();
/// Reads a BUSWAY_GL value; nullopt for anything else.
std::optional<Flavour> parse_flavour(std::string_view text);
/// The flavour of the context made current last (what shaders are built for).
Flavour current_flavour();
/// Set by the window once its context is current.
void set_current_flavour(Flavour flavour);

/// The first lines of every shader for `flavour`: the version line, and for ES the
/// default precisions (highp, as desktop GL computes).
const char* shader_header(Flavour flavour);

} // namespace engine::gl
