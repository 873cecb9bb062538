// A damaged store: the input is the whole settings.db file (or, after a 0xff byte, the
// file and its write-ahead log). Opening must never crash; a store that opens must read
// and write, and one moved aside must leave a fresh store behind.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/stored_settings.h"
#include "support.h"

namespace {

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = fuzz::scratch_dir("store");
    fuzz::quiet_log();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // Split at the first 0xff 0xff: before it the main file, after it the WAL.
    std::size_t split = size;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == 0xff && data[i + 1] == 0xff) {
            split = i;
            break;
        }
    }
    write_file(dir / "settings.db", data, split);
    if (split + 2 <= size) write_file(dir / "settings.db-wal", data + split + 2, size - split - 2);

    if (engine::StoredSettings::open(dir)) {
        (void)engine::StoredSettings::get_int("cash", 500);
        (void)engine::StoredSettings::get_float("volume", 1.0f);
        (void)engine::StoredSettings::has_key("vehicle");
        engine::StoredSettings::set_int("cash", 1200);
        engine::StoredSettings::set_float("volume", 0.5f);
        if (engine::StoredSettings::get_int("cash") != 1200) __builtin_trap();
        engine::StoredSettings::delete_key("volume");
    }
    engine::StoredSettings::close();
    return 0;
}
