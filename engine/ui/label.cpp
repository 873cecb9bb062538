/*
 * Puts text on ImGui's foreground draw list, but only between NewFrame and EndFrame, because that
 * list is started afresh each frame and needs a current context.
 */
#include "engine/ui/label.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/ui/fonts.h"

namespace engine::ui {

void label(const ScreenRect& rect, std::string_view text, float size, const glm::vec4& colour,
           TextAlign align) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || !context->WithinFrameScope) return;
    draw_text(ImGui::GetForegroundDrawList(), game_font(), rect, text, size, pack_color(colour), align, true);
}

} // namespace engine::ui
