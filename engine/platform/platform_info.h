#pragma once

namespace engine {

/// What the game runs on. The desktop build counts as a device; the two editor kinds
/// exist so tests (and tools) can take the branches a game takes inside an editor.
enum class PlatformKind { Device, MacEditor, WindowsEditor };

/// The platform the running program reports. Set once at start-up, or by tests.
class Platform {
public:
    static PlatformKind kind();
    static void set_kind(PlatformKind kind);
    /// True unless the program says it runs inside one of the editors.
    static bool on_device() { return kind() == PlatformKind::Device; }
};

} // namespace engine
