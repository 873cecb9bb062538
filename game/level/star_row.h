#pragma once

#include <glm/glm.hpp>

namespace engine {
class Node;
}

namespace game {

/// The colours of an earned and an unearned star.
inline constexpr glm::vec4 k_star_earned{0.98f, 0.76f, 0.1f, 1.0f};
inline constexpr glm::vec4 k_star_unearned{1.0f, 1.0f, 1.0f, 0.22f};

/// Lights the first `stars` of a row of star texts (the row's children, each a Text with
/// the star icon) and dims the rest.
void show_stars(engine::Node* row, int stars);

} // namespace game
