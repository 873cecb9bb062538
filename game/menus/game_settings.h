#pragma once

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "game/sound/sound_manager.h"

namespace game {

/// The settings dialog: sound, music, shadows and transmission switches with their on/off
/// indicator pairs, and the tilt-sensitivity slider. Every switch is stored at once and
/// sound, music and shadows take effect at once.
class GameSettings : public engine::Component {
    BUSWAY_COMPONENT(GameSettings)
public:
    /// The renderer's quality levels with and without shadows.
    static constexpr int shadows_quality = 4;
    static constexpr int plain_quality = 3;

    engine::Ref<SoundManager> sound;
    engine::Ref<engine::Node> soundActive;
    engine::Ref<engine::Node> soundInActive;
    engine::Ref<engine::Node> musicActive;
    engine::Ref<engine::Node> musicInActive;
    engine::Ref<engine::Node> ShadowOn;
    engine::Ref<engine::Node> ShadowOff;
    engine::Ref<engine::Node> Automatic;
    engine::Ref<engine::Node> Manual;
    engine::Ref<engine::Slider> tiltslider;

    void soundNext();
    void MusicNext();
    void ShadowNext();
    /// Flips by what the indicators show, not by the stored value.
    void TransmissionControl();
    void TiltSensitivity();
    /// Creates the settings that are missing, with their defaults.
    void SetDefaultPrefs();

    void on_start() override;
};

} // namespace game
