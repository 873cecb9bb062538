#pragma once

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/save_notice.h"

struct ImGuiContext;
struct ImDrawList;
struct ImFont;

namespace engine::ui {

/// The UI's turn in the frame. It owns the ImGui context and the font atlas; at its input
/// turn it starts the ImGui frame (so on_gui hooks may use ImGui) and hands this frame's
/// pointers to the event system; at its present turn it draws every canvas into ImGui's
/// background draw list and finishes the ImGui frame, for the renderer to draw. Headless,
/// the draw data is built all the same.
class UiSubsystem : public Subsystem {
public:
    explicit UiSubsystem(const RunMode& mode);
    ~UiSubsystem() override;
    UiSubsystem(const UiSubsystem&) = delete;
    UiSubsystem& operator=(const UiSubsystem&) = delete;

    /// The UI subsystem of the current engine, or null.
    static UiSubsystem* current();

    void input() override;
    void present() override;
    void scene_loaded() override { m_events.reset(); }

    EventSystem& events() { return m_events; }
    ImFont* font() const { return m_font; }
    glm::vec2 screen_size() const { return m_screen; }
    /// Fixes the screen size (tests, and headless runs); a window's size wins otherwise.
    void set_screen_size(glm::vec2 size) { m_screen = size; }

    /// The line that says progress cannot be saved (drawn over everything while it shows).
    const SaveNotice& save_notice() const { return m_save_notice; }

    /// Draws every canvas into `list` in drawing order (present does this each frame).
    void draw_canvases(ImDrawList* list, const UiLayout& layout) const;

private:
    void begin_imgui_frame();
    void feed_pointers();

    ImGuiContext* m_context = nullptr;
    ImFont* m_font = nullptr;
    bool m_headless = true;
    bool m_frame_open = false;
    glm::vec2 m_screen{1280.0f, 720.0f};
    EventSystem m_events;
    SaveNotice m_save_notice;
};

} // namespace engine::ui
