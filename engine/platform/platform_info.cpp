/*
 * Holds the reported platform in one process-wide value, Device until set_kind changes it.
 */
#include "engine/platform/platform_info.h"

namespace engine {

namespace {
PlatformKind g_kind = PlatformKind::Device;
} // namespace

PlatformKind Platform::kind() { return g_kind; }
void Platform::set_kind(PlatformKind kind) { g_kind = kind; }

} // namespace engine
