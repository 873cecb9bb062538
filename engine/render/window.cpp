/*
 * Opens an SDL window with a GL context and turns SDL events into window actions and callbacks.
 * open sets the context attributes, creates the window and then the context, and makes it current
 * before the set-up that depends on it. pump drains the event queue into handle, which acts on
 * close, size and key events and then forwards each one. The size is cached and reread after a
 * change, so width and height need not ask SDL.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

void pin_gl_driver();

namespace {

// SDL counts the starts of a subsystem, so opening another window may call this while video is
// already up.
bool init_video(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!init_video(error)) return nullptr;
    const bool es = options.flavour == gl::Flavour::Es;
    // SDL applies these attributes to windows and contexts created afterwards, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The owner exists before the SDL handles do, so an early return below runs the destructor,
    // which frees whichever handles were made.
    std::unique_ptr<Window> w(new Window());
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
    if (!w->m_window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = std::string(es ? "cannot create an OpenGL ES 3.0 context: " : "cannot create an OpenGL 3.3 core context: ") +
                SDL_GetError();
        return nullptr;
    }
    // The swap interval set below belongs to the current context, so this has to come first.
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    w->m_flavour = options.flavour;
    gl::set_current_flavour(options.flavour);
    pin_gl_driver();
    // Late swaps tear rather than stall when the driver allows it.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->m_fullscreen = options.fullscreen;
    w->refresh_size();
    return w;
}

Window::~Window() {
    // The context goes before the window it was created for.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    // SDL video stays up until the process ends: quitting it unloads the GL driver, and
    // the next window (tests open many) would load it all again.
}

void Window::refresh_size() {
    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
    // When the drawable size is not known, the window's size stands in; on a high-density display
    // that is in screen units, not pixels.
    if (m_width <= 0 || m_height <= 0) SDL_GetWindowSize(m_window, &m_width, &m_height);
}

void Window::set_fullscreen(bool on) {
    // On failure m_fullscreen keeps its old value, so the next F11 tries the same switch again.
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn(std::string("render: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    m_fullscreen = on;
    refresh_size();
}

void Window::swap() { SDL_GL_SwapWindow(m_window); }

void Window::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
    // Rereads at once so that callers see the size without waiting for an event. If the window
    // system applies it later, the size event corrects the cached values.
    refresh_size();
}

bool Window::handle(const SDL_Event& event) {
    bool own = false;
    switch (event.type) {
    case SDL_QUIT:
        own = true;
        if (on_close) on_close();
        break;
    case SDL_WINDOWEVENT:
        // SIZE_CHANGED also covers changes the program makes, RESIZED those from outside. One drag
        // can send both, and rereading twice does no harm.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
            own = true;
            refresh_size();
        }
        break;
    case SDL_KEYDOWN:
        // A held key sends repeats, which would flip fullscreen back and forth. The break leaves
        // just the switch, so repeats are still forwarded.
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11) {
            own = true;
            set_fullscreen(!m_fullscreen);
        } else if (event.key.keysym.sym == SDLK_F3) {
            own = true;
            if (on_debug_key) on_debug_key();
        } else if (event.key.keysym.sym == SDLK_F12) {
            own = true;
            if (on_screenshot_key) on_screenshot_key();
        }
        break;
    default: break;
    }
    if (forward) forward(event);
    return own;
}

} // namespace engine
