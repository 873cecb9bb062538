#pragma once

#include <string_view>

#include <glm/glm.hpp>

struct ImDrawList;
struct ImFont;

namespace engine::ui {

/// The line across the top of the screen that says, once each time saving starts to fail,
/// that progress cannot be saved for now. The UI subsystem owns one and draws it last.
class SaveNotice {
public:
    /// The text on screen.
    static constexpr std::string_view text = "Progress cannot be saved right now. It is kept while the game runs.";
    /// Real seconds the line stays up.
    static constexpr float shown_for = 6.0f;

    /// Looks at the store's failures (a new one starts the line) and counts the time down.
    void update(float real_dt);
    void draw(ImDrawList* list, const ImFont* font, glm::vec2 screen) const;
    bool showing() const { return m_left > 0.0f; }

private:
    int m_seen = 0;
    float m_left = 0.0f;
};

} // namespace engine::ui
