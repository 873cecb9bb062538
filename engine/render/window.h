#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/gl_flavour.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

/// How the game window opens.
struct WindowOptions {
    std::string title = "Busway";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    /// Desktop OpenGL 3.3 core, or OpenGL ES 3.0 as on a phone.
    gl::Flavour flavour = gl::requested_flavour();
};

/// The game window with its GL context (OpenGL 3.3 core, or OpenGL ES 3.0). It handles its own events (close,
/// resize, F11 fullscreen, F12 screenshot) and hands every event on to `forward`, which the
/// input module sets to read keys and pointers.
class Window {
public:
    /// Opens the window and makes its GL context current; nullptr with `error` set when
    /// SDL or the GL context cannot be had (no display, no GL driver).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The size of the drawable area in pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullscreen() const { return m_fullscreen; }
    gl::Flavour flavour() const { return m_flavour; }
    void set_fullscreen(bool on);
    /// Asks for a window of `width` × `height` pixels (as a player dragging its corner would).
    void resize(int width, int height);
    /// Shows the frame drawn into the back buffer.
    void swap();

    /// Polls every waiting event, handles the window's own and forwards each one.
    void pump();
    /// Handles one event: true when it was one of the window's own (it is forwarded anyway).
    bool handle(const SDL_Event& event);

    /// Told of every polled event (the input module's reader).
    std::function<void(const SDL_Event&)> forward;
    /// Called when the player closes the window.
    std::function<void()> on_close;
    /// Called on F12.
    std::function<void()> on_screenshot_key;
    /// Called on F3 (the debug view).
    std::function<void()> on_debug_key;

private:
    Window() = default;
    void refresh_size();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_fullscreen = false;
    gl::Flavour m_flavour = gl::Flavour::Desktop;
};

} // namespace engine
