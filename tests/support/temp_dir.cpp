/*
 * Ties a uniquely named temporary folder to an object's lifetime.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "busway-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern becomes the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // With ec, a failed removal doesn't throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace test
