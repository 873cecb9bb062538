/*
 * Puts a layer between SQLite and the disk that can make file operations fail on demand. Once
 * installed it is SQLite's default VFS: x_open wraps each real file in a File, and the x_
 * functions either return an error chosen by g_fault or forward to the real file. FaultyDisk
 * switches the fault, which is shared by the whole process, and value_in_store_file reads a stored
 * value back over a connection of its own.
 */
#include "support/faulty_vfs.h"

#include <atomic>
#include <cstring>

#include <sqlite3.h>

namespace test {

namespace {

std::atomic<DiskFault> g_fault{DiskFault::None};
// Counts refused writes, truncates and syncs; failed reads are not included.
std::atomic<int> g_refused{0};
// The VFS that was the default before this one. It is set once in install_once() and must be in
// place before any x_ function runs.
sqlite3_vfs* g_real = nullptr;

// SQLite allocates szOsFile bytes and passes them around as a sqlite3_file*, so `base` has to stay
// the first member for the casts to hold.
struct File {
    sqlite3_file base;
    sqlite3_file* real; // lives right after this struct, in the same allocation
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// ReadOnly lets writes through because it acts in x_open instead. Any other fault, ReadError
// included, refuses the write and adds one to the count, so call this once per operation.
bool writes_fail() {
    const DiskFault fault = g_fault.load();
    if (fault == DiskFault::None || fault == DiskFault::ReadOnly) return false;
    ++g_refused;
    return true;
}

int write_error() { return g_fault.load() == DiskFault::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE; }

int x_close(sqlite3_file* f) {
    sqlite3_file* real = real_of(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
// Only the read itself fails; locks and size queries still reach the real file.
int x_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (g_fault.load() == DiskFault::ReadError) return SQLITE_IOERR_READ;
    return real_of(f)->pMethods->xRead(real_of(f), buffer, amount, offset);
}
int x_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (writes_fail()) return write_error();
    return real_of(f)->pMethods->xWrite(real_of(f), buffer, amount, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (writes_fail()) return SQLITE_IOERR_TRUNCATE;
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
    if (writes_fail()) return g_fault.load() == DiskFault::Full ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
int x_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
int x_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int x_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int x_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int x_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }
// SQLITE_OK with a null page tells SQLite to fall back on xRead.
int x_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // Memory-mapped reads would bypass x_read.
    *out = nullptr;
    (void)f, (void)offset, (void)amount;
    return SQLITE_OK;
}
int x_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real_of(f)->pMethods->xUnfetch(real_of(f), offset, p);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 is what
// makes SQLite look at the last two, x_fetch and x_unfetch.
const sqlite3_io_methods k_methods = {
    3,           x_close,     x_read,      x_write,      x_truncate,    x_sync,     x_file_size,
    x_lock,      x_unlock,    x_check_reserved, x_file_control, x_sector_size, x_device, x_shm_map,
    x_shm_lock,  x_shm_barrier, x_shm_unmap, x_fetch, x_unfetch,
};

int x_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so that the real file's pMethods is null until the real xOpen sets it; x_close tests
    // for that.
    std::memset(file->real, 0, static_cast<std::size_t>(g_real->szOsFile));
    file->base.pMethods = nullptr;
    // The fault is looked at only while opening, so a file that is already open for writing stays
    // writable. Without the CREATE flag, a missing file is an error and is not created.
    if (g_fault.load() == DiskFault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // What SQLite's own layer does when the file refuses O_RDWR: it opens it read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // out_flags is filled in by the real open with the changed flags, which is how SQLite learns
    // that it got a read-only file.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, out_flags);
    (void)vfs;
    // On failure pMethods stays null, which tells SQLite not to call xClose on this file.
    if (rc == SQLITE_OK) file->base.pMethods = &k_methods;
    return rc;
}

int x_delete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* x_dl_open(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void x_dl_error(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*x_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void x_dl_close(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int x_randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int x_sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int x_current_time(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int x_last_error(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int x_current_time64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

void install_once() {
    // The static initialiser runs once per process, however many FaultyDisk objects are made. The
    // layer stays registered afterwards and just forwards while the fault is None.
    static const bool installed = [] {
        sqlite3_initialize();
        // Must come before the registration below: later, the default would be this layer itself
        // and each call would forward to itself without end.
        g_real = sqlite3_vfs_find(nullptr);
        // Static because SQLite keeps the pointer, not a copy.
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        // Room for File and, straight after it, the real VFS's own file object, which x_open
        // places at file + 1.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        vfs.mxPathname = g_real->mxPathname;
        vfs.zName = "busway-faulty-disk";
        vfs.xOpen = x_open;
        vfs.xDelete = x_delete;
        vfs.xAccess = x_access;
        vfs.xFullPathname = x_full_pathname;
        vfs.xDlOpen = x_dl_open;
        vfs.xDlError = x_dl_error;
        vfs.xDlSym = x_dl_sym;
        vfs.xDlClose = x_dl_close;
        vfs.xRandomness = x_randomness;
        vfs.xSleep = x_sleep;
        vfs.xCurrentTime = x_current_time;
        vfs.xGetLastError = x_last_error;
        vfs.xCurrentTimeInt64 = x_current_time64;
        // The 1 makes this the default, so connections opened from now on without a VFS name go
        // through it. Those opened earlier keep the real one.
        return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    }();
    (void)installed;
}

} // namespace

// Gives no value if the file cannot be opened, the query fails or the key has no row. It names no
// VFS, so after install_once() it is subject to the current fault too: under ReadError it finds
// nothing.
std::optional<long long> value_in_store_file(const std::filesystem::path& data_dir, const char* key) {
    sqlite3* db = nullptr;
    std::optional<long long> out;
    if (sqlite3_open_v2((data_dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
        }
        // Also reached when the prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    // Needed even after a failed open, since SQLite usually hands back a handle then as well.
    sqlite3_close(db);
    return out;
}

// Create this before the store is opened, or the store's connection bypasses the layer. Each new
// object starts with no fault and a count of zero.
FaultyDisk::FaultyDisk() {
    install_once();
    g_fault = DiskFault::None;
    g_refused = 0;
}

// Ends the fault so that it does not carry over into later tests; the count stays until the next
// FaultyDisk is made.
FaultyDisk::~FaultyDisk() { g_fault = DiskFault::None; }

void FaultyDisk::set(DiskFault fault) { g_fault = fault; }

int FaultyDisk::refused() { return g_refused.load(); }

} // namespace test
