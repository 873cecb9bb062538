#pragma once

// A SQLite file layer for tests that makes the disk under the store misbehave on demand:
// writes that fail as on a full disk or a failing one, reads that fail. It wraps SQLite's
// own layer and becomes the default while installed, so the game's store goes through it
// unchanged. Works the same as root and as any user, with no mounts.

#include <filesystem>
#include <optional>

namespace test {

/// The int stored under `key` in the settings file of `data_dir`, read past the game's own
/// memory of it; nothing when absent or unreadable.
std::optional<long long> value_in_store_file(const std::filesystem::path& data_dir, const char* key);

enum class DiskFault {
    None,
    Full,      ///< writes and syncs fail as when the disk is full (SQLITE_FULL)
    WriteError, ///< writes fail with an I/O error
    ReadError, ///< reads fail with an I/O error (and writes too)
    ReadOnly,  ///< files opened from now on open read-only, as a file without write permission does
};

class FaultyDisk {
public:
    /// Installs the layer (once per process) and clears any fault.
    FaultyDisk();
    /// Clears the fault; the layer stays installed, passing everything through.
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void set(DiskFault fault);
    /// Writes refused since this object was made.
    static int refused();
};

} // namespace test
