// Chartboost's relay: it handles no notification, it only holds its class-level slot.

#include "engine/core/component.h"

namespace game {

/// The first relay to wake keeps the slot while it exists.
class ChartboostEvent : public engine::Component {
    BUSWAY_COMPONENT(ChartboostEvent)
public:
    static inline engine::Ref<ChartboostEvent> instance;

    void on_wake() override {
        if (!instance || instance->is_destroy_pending()) instance = this;
    }
    void on_destroy() override {
        if (instance.get() == this) instance.reset();
    }
};

BUSWAY_REGISTER(ChartboostEvent) {}

} // namespace game
