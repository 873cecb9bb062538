#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/levels/level_check.h"
#include "game/levels/level_file.h"

namespace game {

/// Reads, builds and checks a level file, as the game and `busway check-level` both do.
struct LoadedLevel {
    std::optional<LevelFile> file;
    std::unique_ptr<engine::Node> root; ///< the built nodes under a detached root
    std::string error;                  ///< why the file could not be read, when it could not
    std::vector<LevelProblem> problems;
};
LoadedLevel load_level(const std::filesystem::path& path, const std::string& label, std::size_t buses);

/// On a level's root in the gameplay scene: builds the level from its file the first time
/// the level is activated (LevelManager activates only the chosen one, so the scene loads
/// fast), and checks it. A file that cannot be read leaves the level empty but for what the
/// scene gives it, with one error line; each problem of the check is an error line.
class LevelContent : public engine::Component {
    BUSWAY_COMPONENT(LevelContent)
public:
    /// The level's name under assets/levels, such as "easy/01".
    std::string file;
    /// The scene's start marker of this level; it must stand where the file's start is.
    engine::Ref<engine::Node> start;
    /// The bus models (one child each): every station needs one passenger group per bus.
    engine::Ref<engine::Node> buses;

    void on_wake() override;

    /// The level's name as its file gives it ("High Street"), once built.
    std::string title;
    /// The level's one-line goal as its file gives it, once built (empty: the scene's own).
    std::string objective;

    /// The problems found when the level was built (empty when it was sound).
    const std::vector<LevelProblem>& problems() const { return m_problems; }
    bool loaded() const { return m_loaded; }

private:
    std::vector<LevelProblem> m_problems;
    bool m_loaded = false;
};

} // namespace game
