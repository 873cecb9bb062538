/*
 * Runs each frame from scene to screen: render() draws the 3D scene, at reduced size when the
 * guard asks for it, then present() lays the ImGui interface over it, takes any wanted
 * screenshots, times the frame and swaps. A null m_window marks the null renderer, and the
 * per-frame methods test it before touching GL. Screenshots are asynchronous: a request queues a
 * ticket, the next present() writes the outcome to m_results, and the caller polls for it. The
 * script step at the end is one such caller.
 */
#include "engine/render/render_subsystem.h"

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/render/debug_lines.h"
#include "engine/core/scene_manager.h"
#include "engine/render/imgui_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/textures.h"
#include "engine/render/window.h"

#ifdef BUSWAY_HAS_INPUT
#include "engine/input/input.h"
#endif

namespace engine {

namespace {
// Points at the renderer constructed last; the screenshot step finds its renderer through it.
RenderSubsystem* g_current = nullptr;
// Longer than any frame: a driver that never signals must not hang the game.
constexpr GLuint64 k_fence_timeout_ns = 250'000'000;
}

// Each early return leaves m_window null, which is how callers recognise the null renderer. When
// opening or initialising fails, m_error keeps the reason for error().
RenderSubsystem::RenderSubsystem(const RunMode& mode, bool vsync, std::optional<gl::Flavour> flavour)
    : m_data_dir(mode.data_dir) {
    // Set before the headless return, so current() finds a null renderer too.
    g_current = this;
    m_guard.set_enabled(mode.resolution_guard);
    // With no engine running, the environment keeps its default values.
    if (Engine::exists()) m_environment = Environment::from_json(Engine::current().scenes().environment());
    if (mode.headless) return;
    WindowOptions options;
    options.width = mode.width;
    options.height = mode.height;
    options.vsync = vsync;
    if (flavour) options.flavour = *flavour;
    m_window = Window::open(options, m_error);
    if (!m_window) return;
    m_textures = std::make_unique<Textures>();
    m_imgui = std::make_unique<ImGuiRenderer>();
    // A half-built renderer is taken down completely here: GL objects first, while their context
    // exists, and the window last, so has_window() then reports false.
    if (!m_scene.init(m_error) || !m_imgui->init(m_error)) {
        Log::error("render: " + m_error);
        m_scene = SceneRenderer();
        m_imgui.reset();
        m_textures.reset();
        m_window.reset();
        return;
    }
    m_window->on_close = [] { Engine::current().request_quit(0); };
    m_window->on_screenshot_key = [this] { request_screenshot(key_screenshot_path(m_data_dir)); };
    m_window->on_debug_key = [] {
        DebugLines::set_visible(!DebugLines::visible());
        Log::info(std::string("render: debug view ") + (DebugLines::visible() ? "on" : "off"));
    };
#ifdef BUSWAY_HAS_INPUT
    m_window->forward = [](const SDL_Event& e) { Input::handle_event(e); };
    Input::set_window_size(m_window->width(), m_window->height());
    // Input decides when events are read. The callback holds this, so the destructor has to remove
    // it before the object goes.
    Input::set_event_pump([this] {
        if (!m_window) return;
        m_window->pump();
        Input::set_window_size(m_window->width(), m_window->height());
    });
#endif
    Log::info("render: window " + std::to_string(m_window->width()) + "x" + std::to_string(m_window->height()) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")");
}

RenderSubsystem::~RenderSubsystem() {
#ifdef BUSWAY_HAS_INPUT
    if (m_window) Input::set_event_pump(nullptr);
#endif
    // The fence belongs to the GL context as well, so it is deleted while the window still stands.
    if (m_last_frame_done) glDeleteSync(m_last_frame_done);
    // Textures and programs go before the context that owns them.
    m_scene = SceneRenderer();
    m_imgui.reset();
    m_textures.reset();
    m_window.reset();
    // A renderer constructed later may have taken the pointer over; it must not be cleared then.
    if (g_current == this) g_current = nullptr;
}

RenderSubsystem* RenderSubsystem::current() { return g_current; }

int RenderSubsystem::width() const { return m_window ? m_window->width() : 0; }
int RenderSubsystem::height() const { return m_window ? m_window->height() : 0; }

void RenderSubsystem::input() {
#ifndef BUSWAY_HAS_INPUT
    // Without the input module the window reads its own events.
    if (m_window) m_window->pump();
#endif
}

// The environment is a copy, so it has to be read again for the scene just loaded.
void RenderSubsystem::scene_loaded() { m_environment = Environment::from_json(Engine::current().scenes().environment()); }

void RenderSubsystem::render() {
    if (!m_window) return;
    // Before the interface draws this frame's widgets, so they carry the atlas's handle.
    m_imgui->upload_fonts();
    const int width = m_window->width();
    const int height = m_window->height();
    if (m_guard.scale() >= 1.0f) {
        m_scene.draw(m_environment, width, height, *m_textures);
        return;
    }
    // Behind on frames: the scene goes into a smaller target, stretched over the screen;
    // the interface is drawn over it at full size in present().
    Textures::Target& t = m_textures->target("scene", m_guard.scaled(width), m_guard.scaled(height));
    // At a scale of 0.7 a window 1280 pixels wide gets a target about 896 wide. The scene renderer
    // takes that framebuffer as its screen.
    m_scene.draw(m_environment, t.width, t.height, *m_textures, t.framebuffer.id);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer.id);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour alone is copied, since GL allows linear filtering in a blit for colour only. A blit
    // obeys the scissor test, so this relies on draw() having switched it off.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The order matters: the interface goes on before the screenshots so that they include it, and
// both come before the swap, after which the back buffer's contents are undefined.
void RenderSubsystem::present() {
    if (!m_window) {
        finish_screenshots();
        return;
    }
    if (ImGui::GetCurrentContext()) {
        // Draw data is valid only between ImGui::Render() and the next NewFrame(), so a frame
        // without an interface skips this.
        if (ImDrawData* data = ImGui::GetDrawData(); data && data->Valid) {
            m_imgui->upload_fonts();
            m_imgui->draw(*data, m_window->width(), m_window->height());
        }
    }
    finish_screenshots();
    if (m_guard.enabled()) {
        // A frame's work: its own preparation plus any wait for the frame before it to be
        // drawn. While drawing keeps up, that wait is nothing; once drawing falls behind, it
        // grows to what drawing takes. Waiting for this frame instead (glFinish) would stop
        // the driver's threads and ours from working side by side.
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (m_last_frame_done) {
            glClientWaitSync(m_last_frame_done, GL_SYNC_FLUSH_COMMANDS_BIT, k_fence_timeout_ns);
            glDeleteSync(m_last_frame_done);
        }
        m_last_frame_done = done;
        const auto now = std::chrono::steady_clock::now();
        // The clock restarts after the swap, so waiting for the display is not counted as work.
        // The first frame has no start time and is not measured.
        if (m_frame_start) m_guard.frame(std::chrono::duration<double>(now - *m_frame_start).count());
    } else if (m_last_frame_done) {
        // With the guard off nobody waits on the fence; dropping it keeps a stale one from being
        // waited on if the guard comes back on.
        glDeleteSync(m_last_frame_done);
        m_last_frame_done = nullptr;
    }
    m_window->swap();
    m_frame_start = std::chrono::steady_clock::now();
}

// One read of the back buffer serves all queued tickets and stays in m_captured until the next
// capture. Without a window each queued ticket gets an error text, so pollers do not wait forever.
void RenderSubsystem::finish_screenshots() {
    bool wanted = m_capture_next || m_keep_last || !m_pending.empty();
    if (!wanted) return;
    m_capture_next = false;
    if (!m_window) {
        for (const Pending& p : m_pending) {
            m_results[p.ticket] = "no window in this run";
            Log::warn("render: no window in this run; screenshot " + p.file.string() + " not taken");
        }
        m_pending.clear();
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    m_captured = Picture::read_framebuffer(0, 0, m_window->width(), m_window->height());
    for (const Pending& p : m_pending) {
        std::string error;
        if (save_png(*m_captured, p.file, error)) {
            // An empty text means saved, while a missing entry means not taken yet.
            m_results[p.ticket] = "";
            Log::info("render: screenshot saved to " + p.file.string());
        } else {
            m_results[p.ticket] = error;
            Log::error("render: " + error);
        }
    }
    m_pending.clear();
}

// Only queues the file; the result appears at the next present(), with or without a window.
int RenderSubsystem::request_screenshot(std::filesystem::path file) {
    int ticket = m_next_ticket++;
    m_pending.push_back({ticket, std::move(file)});
    return ticket;
}

// Results are kept, so a ticket can be asked about repeatedly. A number that was never issued
// looks the same as one still waiting.
std::optional<std::string> RenderSubsystem::screenshot_result(int ticket) const {
    auto it = m_results.find(ticket);
    if (it == m_results.end()) return std::nullopt;
    return it->second;
}

Picture RenderSubsystem::read_target(std::string_view name) const {
    const Textures::Target* t = m_textures ? m_textures->find_target(name) : nullptr;
    if (!t) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->framebuffer.id);
    Picture image = Picture::read_framebuffer(0, 0, t->width, t->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

// Saves the latest captured frame, which is the latest drawn one only while keep_last_frame is on.
bool RenderSubsystem::save_last_frame(const std::filesystem::path& file, std::string& error) const {
    if (!m_captured) {
        error = "no frame was drawn to save as " + file.string();
        return false;
    }
    return save_png(*m_captured, file, error);
}

namespace {

const bool registered = SubsystemRegistry::add("render", SubsystemOrder::Render, [](Engine&, const RunMode& mode) -> std::unique_ptr<Subsystem> {
    auto r = std::make_unique<RenderSubsystem>(mode);
    // A failed window is logged but the subsystem is still returned, so the game runs on without a
    // picture.
    if (!mode.headless && !r->has_window()) Log::error("render: " + r->error());
    return r;
});

// {"screenshot": "shots/title.png"}: saves the frame once drawn, in the data folder.
std::string check_screenshot_step(const nlohmann::json& step) {
    if (!step["screenshot"].is_string()) return "\"screenshot\" needs a file name";
    std::string error;
    // The "." folder serves only to check the name; the step resolves it again under the real data
    // folder when it runs.
    if (!screenshot_path(".", step["screenshot"].get<std::string>(), error)) return error;
    return "";
}

// Called again until it stops returning wait. The first call queues the picture and stores, say,
// ticket 1; present() then sets m_results[1] to "", and the next call finds that and returns done.
// A run without a window passes the step, so the same script works headless.
StepResult run_screenshot_step(ScriptStep& s) {
    RenderSubsystem* r = RenderSubsystem::current();
    const std::string name = s.json["screenshot"].get<std::string>();
    if (s.first) {
        if (!r || !r->has_window()) {
            Log::warn("render: no window in this run; screenshot step \"" + name + "\" skipped");
            return StepResult::done();
        }
        std::string error;
        auto file = screenshot_path(r->data_dir(), name, error);
        if (!file) return StepResult::fail(error);
        s.scratch["ticket"] = r->request_screenshot(*file);
        return StepResult::wait();
    }
    if (!r) return StepResult::fail("the renderer went away before the screenshot was taken");
    auto result = r->screenshot_result(s.scratch["ticket"].get<int>());
    if (!result) return StepResult::wait();
    return result->empty() ? StepResult::done() : StepResult::fail(*result);
}

const bool screenshot_step = ScriptRunner::add_kind("screenshot", run_screenshot_step, check_screenshot_step);

} // namespace

} // namespace engine
