#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

/// A smoothed frame time and frame rate in a text field, and a line of `text` drawn at
/// the top left of the screen.
class FPSDisplay : public engine::Component {
    BUSWAY_COMPONENT(FPSDisplay)
public:
    /// Smoothed frame time in seconds; starts at 0, so the first readings are high.
    float deltaTime = 0.0f;
    float msec = 0.0f;
    float fps = 0.0f;
    engine::Ref<engine::Text> fpsText;
    /// What the on-screen line shows (set in the scene).
    std::string text;

    /// "12.3 ms (81 fps)": one decimal of milliseconds, a whole frame rate.
    static std::string format(float msec, float fps);

    void on_frame() override;
    void on_gui() override;
};

} // namespace game
