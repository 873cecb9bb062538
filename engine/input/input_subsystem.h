#pragma once

#include "engine/core/engine.h"

namespace engine {

/// Input's turn in the frame: at the start it runs the window's event pump (when a
/// window installed one); at the end it closes the input frame, so a key pressed by a
/// script or a test between frames, or early in a frame, is seen for that whole frame.
class InputSubsystem : public Subsystem {
public:
    InputSubsystem();
    ~InputSubsystem() override;

    void input() override;
    void end_frame() override;
};

} // namespace engine
