/*
 * Picks the audio backend when the subsystem is built, moves it on by the frame's time in input(),
 * and uninstalls it on destruction. Both a headless run and a failed device open end up with the
 * null backend, so later calls need no special case.
 */
#include "engine/audio/audio_subsystem.h"

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/null_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

AudioSubsystem::AudioSubsystem(const RunMode& mode) {
    AudioListener::set_volume(1);
    if (mode.headless) {
        Audio::install(std::make_unique<NullAudioBackend>());
        return;
    }
    std::string error;
    if (auto sdl = SdlMixerBackend::open(error)) {
        Audio::install(std::move(sdl));
        return;
    }
    Log::warn("audio: no sound device (" + error + "), playing muted");
    Audio::install(std::make_unique<NullAudioBackend>());
}

AudioSubsystem::~AudioSubsystem() {
    Audio::install(nullptr);
}

void AudioSubsystem::input() {
    Audio::backend().advance(Time::delta());
}

namespace {

// Registers during static initialisation; nothing reads the constant, hence the attribute.
[[maybe_unused]] const bool registered = SubsystemRegistry::add(
    "audio", SubsystemOrder::Audio, [](Engine&, const RunMode& mode) { return std::make_unique<AudioSubsystem>(mode); });

} // namespace

} // namespace engine
