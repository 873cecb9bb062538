#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

/// The immediate-mode label for on_gui hooks: draws `text` once, this frame, over every
/// canvas, in screen pixels (no canvas scaling). Outside a UI frame it does nothing.
void label(const ScreenRect& rect, std::string_view text, float size, const glm::vec4& colour,
           TextAlign align = TextAlign::UpperLeft);

} // namespace engine::ui
