/*
 * Instantiates the figure's template and hands back Templates' result unchanged.
 */
#include "engine/anim/humanoid_rig.h"

#include "engine/core/templates.h"

namespace engine {

Node* HumanoidRig::build(Node* parent) {
    return Templates::instantiate(template_name, parent);
}

} // namespace engine
