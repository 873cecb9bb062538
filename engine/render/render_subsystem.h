#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/render/environment.h"
#include "engine/render/gl_flavour.h"
#include "engine/render/picture.h"
#include "engine/render/resolution_guard.h"
#include "engine/render/scene_renderer.h"

namespace engine {

class Window;
class Textures;
class ImGuiRenderer;
struct WindowOptions;

/// The "render" subsystem: the window, the GL context, the scene renderer and the
/// interface renderer. Headless it is a null renderer: no window and no GL, but the same
/// calls answer (a screenshot is refused with a log line).
class RenderSubsystem : public Subsystem {
public:
    /// Opens the window unless `mode` is headless. Without a window (headless, or when it
    /// cannot be opened: `error()` says why) it runs as the null renderer.
    /// `flavour` picks the GL context (by default what gl::requested_flavour says).
    explicit RenderSubsystem(const RunMode& mode, bool vsync = true, std::optional<gl::Flavour> flavour = {});
    ~RenderSubsystem() override;

    /// The running engine's renderer, or nullptr.
    static RenderSubsystem* current();

    bool has_window() const { return m_window != nullptr; }
    Window* window() const { return m_window.get(); }
    const std::string& error() const { return m_error; }
    /// The folder screenshots are saved under.
    const std::filesystem::path& data_dir() const { return m_data_dir; }
    int width() const;
    int height() const;

    const Environment& environment() const { return m_environment; }
    /// The named textures and render textures (nullptr without a window).
    Textures* textures() const { return m_textures.get(); }
    /// Reads back a render texture as drawn last ("minimap", "map"); empty when unknown.
    Picture read_target(std::string_view name) const;
    const RenderStats& stats() const { return m_scene.stats(); }
    /// Lowers the scene's drawing size when frames fall behind (on unless the run says not).
    ResolutionGuard& resolution_guard() { return m_guard; }

    /// Saves this frame (as drawn, interface included) to `file` once it is finished;
    /// returns a ticket for screenshot_result. Headless, the result is a failure at once.
    int request_screenshot(std::filesystem::path file);
    /// Empty while the ticket's picture is not taken yet; then the error text, or "" when saved.
    std::optional<std::string> screenshot_result(int ticket) const;
    /// Keeps a copy of every finished frame from now on, for save_last_frame.
    void keep_last_frame(bool on) { m_keep_last = on; }
    bool save_last_frame(const std::filesystem::path& file, std::string& error) const;
    /// Takes a copy of the next finished frame (tests read it with captured()).
    void capture_next_frame() { m_capture_next = true; }
    const std::optional<Picture>& captured() const { return m_captured; }

    void input() override;
    void render() override;
    void present() override;
    void scene_loaded() override;

private:
    struct Pending {
        int ticket;
        std::filesystem::path file;
    };
    void finish_screenshots();

    std::filesystem::path m_data_dir;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Textures> m_textures;
    std::unique_ptr<ImGuiRenderer> m_imgui;
    SceneRenderer m_scene;
    Environment m_environment;
    std::string m_error;
    std::vector<Pending> m_pending;
    std::map<int, std::string> m_results;
    int m_next_ticket = 1;
    bool m_keep_last = false;
    bool m_capture_next = false;
    std::optional<Picture> m_captured;
    ResolutionGuard m_guard;
    std::optional<std::chrono::steady_clock::time_point> m_frame_start;
    /// Signalled when the last frame's drawing is done: the guard waits on that frame, never
    /// on this one, so the driver keeps drawing while the next frame is prepared.
    GLsync m_last_frame_done = nullptr;
};

} // namespace engine
