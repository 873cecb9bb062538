#include "engine/ui/ui_subsystem.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fonts.h"
#include "engine/ui/widget.h"

namespace engine::ui {

UiSubsystem::UiSubsystem(const RunMode& mode)
    : m_headless(mode.headless), m_screen(static_cast<float>(mode.width), static_cast<float>(mode.height)),
      m_events([this] { return m_screen; }) {
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of ImGui's own window state is worth keeping between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(m_screen.x, m_screen.y);
    m_font = ui::build_font_atlas(*io.Fonts);
    io.FontDefault = m_font;
    io.FontGlobalScale = 18.0f / ui::atlas_font_size;
}

UiSubsystem::~UiSubsystem() {
    if (m_context) {
        if (ImGui::GetCurrentContext() == m_context && m_frame_open) ImGui::EndFrame();
        ImGui::DestroyContext(m_context);
    }
}

UiSubsystem* UiSubsystem::current() {
    return Engine::exists() ? Engine::current().subsystem<UiSubsystem>() : nullptr;
}

void UiSubsystem::begin_imgui_frame() {
    ImGui::SetCurrentContext(m_context);
    if (!m_headless) {
        // With a window, its size is the screen: it changes when the player resizes it.
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w > 0 && h > 0) m_screen = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(std::max(m_screen.x, 1.0f), std::max(m_screen.y, 1.0f));
    io.DeltaTime = std::max(Time::real_delta(), 1e-4f);
    // A frame whose present turn never came (a test stopping half-way) is closed first.
    if (m_frame_open) ImGui::EndFrame();
    ImGui::NewFrame();
    m_frame_open = true;
}

void UiSubsystem::input() {
    begin_imgui_frame();
    feed_pointers();
}

void UiSubsystem::draw_canvases(ImDrawList* list, const UiLayout& layout) const {
    DrawContext context;
    context.list = list;
    context.font = m_font;
    for (const LayoutEntry& e : layout.entries()) {
        if (!e.graphic) continue;
        context.tint = e.selectable ? e.selectable->tint() : glm::vec4(1.0f);
        e.graphic->draw(e.frame, context);
    }
}

void UiSubsystem::present() {
    if (!m_frame_open) return;
    ImGui::SetCurrentContext(m_context);
    draw_canvases(ImGui::GetBackgroundDrawList(), m_events.layout());
    m_save_notice.update(Time::real_delta());
    m_save_notice.draw(ImGui::GetForegroundDrawList(), m_font, m_screen);
    ImGui::Render();
    m_frame_open = false;
}

void UiSubsystem::feed_pointers() {
    // ImGui's own windows (developer overlays) follow the mouse.
    ImGuiIO& io = ImGui::GetIO();
    glm::vec2 mouse = Input::mouse_position();
    io.MousePos = ImVec2(mouse.x, mouse.y);
    io.MouseDown[0] = Input::touch(Input::mouse_pointer) != nullptr &&
                      Input::touch(Input::mouse_pointer)->phase != TouchPhase::Ended;
    // Pointers an ImGui window takes are not the canvases' (but a press already on a
    // widget still gets its release).
    if (!io.WantCaptureMouse) {
        m_events.handle_all(Input::pointer_events());
        return;
    }
    for (const PointerEvent& e : Input::pointer_events()) {
        if (e.kind == PointerEvent::Kind::Move)
            m_events.pointer_move(e.id, e.position);
        else if (e.kind == PointerEvent::Kind::Up)
            m_events.pointer_up(e.id, e.position);
    }
}

namespace {

[[maybe_unused]] const bool registered = SubsystemRegistry::add(
    "ui", SubsystemOrder::Interface, [](Engine&, const RunMode& mode) { return std::make_unique<UiSubsystem>(mode); });

} // namespace

} // namespace engine::ui
