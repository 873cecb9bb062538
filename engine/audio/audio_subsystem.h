#pragma once

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"

namespace engine {

/// Audio's turn in the frame: installs the backend for the run (the SDL mixer with a
/// window, else the null backend) and moves the null backend's clock on by the frame's
/// game time. With no sound device the run goes on muted, said once in the log.
class AudioSubsystem : public Subsystem {
public:
    explicit AudioSubsystem(const RunMode& mode);
    ~AudioSubsystem() override;

    void input() override;
};

} // namespace engine
