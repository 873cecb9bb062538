#pragma once

#include "engine/core/component.h"

namespace game {

/// Walks a figure toward the drop point of the final bay (its child 2), one small step a
/// frame, for as long as it exists; with no final bay set it stands.
class PassengerDropMovement : public engine::Component {
    BUSWAY_COMPONENT(PassengerDropMovement)
public:
    /// Units per step.
    static constexpr float k_step = 0.06f;

    void on_start() override;

private:
    engine::Routine Walk();
    void step();
    bool m_warned = false;
};

} // namespace game
