// busway in a browser: the game's program for the web build (tools/web/index.html is its
// page). The same engine and game as the desktop command, with the browser's ways:
//
// - The browser owns the loop: each frame is one call from requestAnimationFrame (or, with
//   ?uncapped=1, as fast as the page lets it run), and control goes back to the browser after it.
// - The data folder is /data, which the page mounts on IndexedDB and reads in before this
//   starts. What the game stores is written back after each change of the store and when
//   the page is hidden.
// - The page being hidden is the background: a running level pauses, as on a phone.
// - The address's query picks a start, as the desktop's command line does:
//   ?play=M:L straight into level L of mode M, ?autopilot=1 the autopilot drives it,
//   ?scene=NAME another start scene.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/script.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/input/input.h"
#include "engine/platform/url_opener.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/render_subsystem.h"
#include "engine/ui/ui_subsystem.h"
#include "engine/ui/widget.h"
#include "game/state/cash.h"
#include "game/state/game_manager.h"

namespace {

const char* const k_data_dir = "/data";

// The page's side (tools/web/library.js).
extern "C" {
void busway_web_link_audio();
char* busway_web_query(const char* name);
void busway_web_save_data_folder();
void busway_web_open_url(const char* url);
void busway_web_notify(const char* what, const char* text, int code);
}

// A parameter of the page's address, or nothing when it is absent.
std::optional<std::string> query(const char* name) {
    char* value = busway_web_query(name);
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

// Links open in a new tab; the same check as the desktop's opener keeps out anything that
// is not a web address.
class BrowserUrlOpener : public engine::UrlOpener {
public:
    bool open(const std::string& url) override {
        if (!engine::is_web_address(url)) {
            engine::Log::warn("refused to open a link that is not a web address");
            return false;
        }
        busway_web_open_url(url.c_str());
        return true;
    }
};

void save_data_folder() { busway_web_save_data_folder(); }

// The store's files (its write-ahead log holds the latest writes) as last written back: a
// change of a size or a time means a write.
struct FileStamp {
    long long size[2] = {-1, -1};
    long long mtime[2] = {-1, -1};
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const std::string& store) {
    FileStamp stamp;
    const std::string files[2] = {store, store + "-wal"};
    for (int i = 0; i < 2; ++i) {
        struct stat st {};
        if (::stat(files[i].c_str(), &st) != 0) continue;
        stamp.size[i] = static_cast<long long>(st.st_size);
        stamp.mtime[i] = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return stamp;
}

struct WebRun {
    std::unique_ptr<engine::Engine> engine;
    double last_ms = 0;
    std::uint64_t frames = 0;
    FileStamp saved;
    std::string store_file;
};

WebRun& run() {
    static WebRun r;
    return r;
}

void send_lifecycle(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    engine::Input::handle_event(e);
}

// The page hidden (another tab, the phone's home button) is the background. It is handled
// at once: the browser stops the frames of a hidden page, and may end it there.
int watch_visibility(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN) {
        send_lifecycle(SDL_APP_DIDENTERBACKGROUND);
        save_data_folder();
    } else if (e->window.event == SDL_WINDOWEVENT_SHOWN) {
        send_lifecycle(SDL_APP_DIDENTERFOREGROUND);
    }
    return 0;
}

void frame() {
    WebRun& r = run();
    const double now = emscripten_get_now();
    // A browser's virtual time can stand still between frames; the interface needs time
    // to move, and a long stall (a hidden page) must not come back as one huge step.
    const double dt = std::clamp((now - r.last_ms) / 1000.0, 1e-4, 0.25);
    r.last_ms = now;
    r.engine->frame(dt);
    ++r.frames;

    FileStamp now_stamp = stamp_of(r.store_file);
    if (!(now_stamp == r.saved)) {
        r.saved = now_stamp;
        save_data_folder();
    }
    if (r.engine->quit_requested()) {
        emscripten_cancel_main_loop();
        engine::StoredSettings::close();
        save_data_folder();
        busway_web_notify("quit", "", r.engine->exit_code());
    }
}

void fail(const std::string& message) {
    engine::Log::error(message);
    busway_web_notify("error", message.c_str(), 0);
}

} // namespace

// Called by the page (tools/web/index.html).
extern "C" {
// Frames drawn so far (the frame-rate figures).
EMSCRIPTEN_KEEPALIVE double busway_frames() { return static_cast<double>(run().frames); }

// Writes the data folder back now (the page's Module.onDataSaved is called when done).
EMSCRIPTEN_KEEPALIVE void busway_save() { save_data_folder(); }

// Where a player would touch the widget at `path`: "X Y" in page pixels (its middle), or
// why it cannot be touched now (missing, inactive, not a control, covered). The browser
// test looks here before each tap, as a player looks at the screen; the tap itself is a
// real touch event of the page.
EMSCRIPTEN_KEEPALIVE const char* busway_aim(const char* path) {
    static std::string answer;
    engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
    engine::Node* node = engine::Scene::current().find_path(path);
    const engine::ui::LayoutEntry* e = ui && node && node->active_in_hierarchy() ? ui->events().layout().find(node) : nullptr;
    if (!e || !e->handler || !e->handler->interactable) {
        answer = "not there";
        return answer.c_str();
    }
    const glm::vec2 centre = e->frame.to_screen(e->frame.size * 0.5f);
    const engine::ui::PointerHit hit = ui->events().probe(centre);
    if (hit.widget.get() != e->handler) {
        answer = "covered by " + (hit.node ? hit.node->path() : std::string("nothing"));
        return answer.c_str();
    }
    answer = std::to_string(centre.x) + " " + std::to_string(centre.y);
    return answer.c_str();
}

// A stored setting as a whole number (the test checks what a reload kept).
EMSCRIPTEN_KEEPALIVE int busway_setting_int(const char* key, int fallback) {
    return engine::StoredSettings::get_int(key, fallback);
}

// The browser's back button: the game's back key, pressed and let go, as a phone's.
EMSCRIPTEN_KEEPALIVE void busway_back() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        e.key.keysym.sym = SDLK_AC_BACK;
        SDL_PushEvent(&e);
    }
}

// The browser's device motion: gravity in the device's axes (m/s^2, +y up when the phone
// stands upright), and the screen's turn in degrees counterclockwise (0, 90, 180, 270).
EMSCRIPTEN_KEEPALIVE void busway_tilt(double x, double y, double z, int screen_angle) {
    const int angle = ((screen_angle % 360) + 360) % 360;
    const engine::ScreenTurn turn = angle == 90    ? engine::ScreenTurn::Landscape
                                    : angle == 270 ? engine::ScreenTurn::LandscapeFlipped
                                                   : engine::ScreenTurn::Portrait;
    engine::Input::set_screen_turn(turn);
    engine::Input::set_gravity(glm::vec3(x, y, z) / static_cast<float>(SDL_STANDARD_GRAVITY), turn);
}
}

int main() {
    busway_web_link_audio();
    engine::Assets::set_root("/assets");
    engine::Log::open_file(std::string(k_data_dir) + "/busway.log");
    engine::StoredSettings::open(k_data_dir);
    engine::UrlOpener::set_current(std::make_unique<BrowserUrlOpener>());

    std::optional<engine::ScriptRunner> script;
    std::string scene_name;
    if (auto play = query("play")) {
        int mode = 0, level = 0;
        if (std::sscanf(play->c_str(), "%d:%d", &mode, &level) == 2 && mode >= 1 && mode <= 2 && level >= 1) {
            game::GameManager::start_choice = game::GameManager::StartChoice{mode, level};
            scene_name = "gameplay";
            // Past the main menu: the cash is what the menu would have made it.
            game::top_up_first_time_reward();
        } else {
            engine::Log::warn("web: ?play=" + *play + " is not MODE:LEVEL; starting from the splash");
        }
    }
    if (auto scene = query("scene")) scene_name = *scene;
    if (query("autopilot").value_or("") == "1") {
        std::string error;
        // A script's end ends the run: this one lasts until the level's result.
        script = engine::ScriptRunner::parse(R"([{"autopilot": true}, {"autopilot_result": "won", "timeout": 86400}])",
                                             "autopilot", error);
    }

    WebRun& r = run();
    r.engine = std::make_unique<engine::Engine>();
    engine::RunMode mode;
    mode.headless = false;
    double css_w = 1280, css_h = 720;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    mode.width = std::max(320, static_cast<int>(css_w));
    mode.height = std::max(180, static_cast<int>(css_h));
    mode.data_dir = k_data_dir;
    mode.resolution_guard = query("fixed").value_or("") != "1";
    engine::SubsystemRegistry::install(*r.engine, mode);
    engine::RenderSubsystem* render = engine::RenderSubsystem::current();
    if (!render || !render->has_window()) {
        fail("cannot draw: " + (render ? render->error() : std::string("no renderer")));
        return 1;
    }
    if (script) r.engine->add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script)));

    engine::SceneManager& scenes = r.engine->scenes();
    if (!scenes.read_build_list()) {
        fail("the build list is broken (see the line above)");
        return 1;
    }
    std::optional<int> start = scene_name.empty() ? std::optional<int>(0) : scenes.index_of(scene_name);
    if (!start) {
        engine::Log::warn("web: no scene \"" + scene_name + "\" on the build list; starting from the splash");
        start = 0;
    }
    if (!scenes.load_now(*start)) {
        fail("the first scene could not be loaded (see the line above)");
        return 1;
    }

    r.store_file = engine::StoredSettings::path().string();
    r.saved = stamp_of(r.store_file);
    save_data_folder();
    SDL_AddEventWatch(watch_visibility, nullptr);
    r.last_ms = emscripten_get_now();
    const bool uncapped = query("uncapped").value_or("") == "1";
    busway_web_notify("started", "", 0);
    emscripten_set_main_loop(frame, 0, 0);
    // Without the display's pace: frame after frame, for measuring.
    if (uncapped) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}
