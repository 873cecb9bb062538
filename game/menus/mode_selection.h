#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The mode screen: easy (1) or challenge (2), then play fills the loading bar and opens
/// the level selection.
class ModeSelection : public engine::Component {
    BUSWAY_COMPONENT(ModeSelection)
public:
    /// The loading bar's step, and the game seconds between two steps.
    static constexpr float load_step = 0.01f;
    static constexpr double load_step_seconds = 0.02;

    engine::Ref<SoundManager> sound;
    /// The mode buttons; child 0 of each is its highlight.
    engine::Ref<engine::Node> easyMode;
    engine::Ref<engine::Node> challengeMode;
    engine::Ref<engine::Node> loading;
    engine::Ref<engine::ui::Image> loadingbar;

    void FreeMOde();
    void CareerMode();
    /// Each press starts its own filling chain; the first to find the bar full loads.
    void Play();
    void Back();
    void OpenOtherUrl(const std::string& url);
    void ShowAd();

    void on_start() override;

private:
    engine::Routine loadlevel();
};

} // namespace game
