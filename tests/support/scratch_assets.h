#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/templates.h"
#include "support/temp_dir.h"

namespace test {

/// An assets folder of a test's own, with a templates/ folder, in use while this object
/// lives: the templates a test writes are the ones loads find.
class ScratchAssets {
public:
    ScratchAssets() : m_previous_root(engine::Assets::root()) {
        std::filesystem::create_directories(m_dir / "templates");
        engine::Assets::set_root(m_dir.path());
        engine::Templates::clear_cache();
    }
    ~ScratchAssets() {
        engine::Assets::set_root(m_previous_root);
        engine::Templates::clear_cache();
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    void write_template(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir / "templates" / (name + ".json")) << text;
    }
    std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }

private:
    TempDir m_dir;
    std::filesystem::path m_previous_root;
};

} // namespace test
