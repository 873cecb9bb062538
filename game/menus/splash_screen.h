#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

/// The splash's own screen under the consent dialog: the game's name and art, and a bar
/// that fills while the ad manager waits to open the main menu, so the wait is never an
/// empty screen. While the consent question is up the bar stands empty and the line
/// under it says the game waits for the answer.
class SplashScreen : public engine::Component {
    BUSWAY_COMPONENT(SplashScreen)
public:
    engine::Ref<engine::ui::Image> bar;
    engine::Ref<engine::Text> status;

    void on_frame() override;

    /// Seconds of the wait that have passed since the answer was known.
    float waited() const { return m_waited; }

private:
    float m_waited = 0.0f;
};

} // namespace game
