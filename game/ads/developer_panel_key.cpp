// Opens and closes a developer's panel (the ad test panel) with a key, so it never
// shows in the player's way.

#include <SDL.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace game {

class DeveloperPanelKey : public engine::Component {
    BUSWAY_COMPONENT(DeveloperPanelKey)
public:
    engine::Ref<engine::Node> panel;
    /// An SDL key name ("F9").
    std::string key = "F9";

    void on_start() override {
        m_code = SDL_GetScancodeFromName(key.c_str());
        if (m_code == SDL_SCANCODE_UNKNOWN)
            engine::Log::error(node().path() + ": DeveloperPanelKey: unknown key \"" + key + "\"");
    }
    void on_frame() override {
        if (m_code != SDL_SCANCODE_UNKNOWN && panel && engine::Input::key_down(m_code))
            panel->set_active(!panel->active_self());
    }

private:
    SDL_Scancode m_code = SDL_SCANCODE_UNKNOWN;
};

BUSWAY_REGISTER(DeveloperPanelKey) { type.field("panel", &DeveloperPanelKey::panel).field("key", &DeveloperPanelKey::key); }

} // namespace game
