#pragma once

// The one place that turns the name of a scene, template, animator controller or level
// (or model) into a file under the assets folder. Names come from files a modder can edit (a
// template instance, the build list) and from the command line (a level), so each one
// is checked here: it may not climb out of its folder, be absolute, or reach a file
// outside the assets folder through a link.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// What a name names; each kind lives in its own folder under the assets folder.
enum class AssetKind { Scene, Template, Animator, Level, Model };

/// Why a name was refused.
enum class AssetRefusal { None, NotPlain, LeavesAssets };

/// The file a name stands for, or why there is none.
struct AssetFile {
    std::filesystem::path path;
    AssetRefusal refusal = AssetRefusal::None;

    explicit operator bool() const { return refusal == AssetRefusal::None; }
    /// "is not a plain template name", "leads outside the assets folder (...)": to follow
    /// the quoted name in the caller's own message.
    std::string problem() const;

    AssetKind kind = AssetKind::Scene;
    std::filesystem::path resolved; ///< where a refused link led
};

/// True for a name that stays in its folder. Scenes, templates and animator controllers
/// take a plain identifier (a letter or '_', then letters, digits and '_'); a level takes
/// up to four such parts joined by '/' whose characters may also be digits first or '-'
/// ("easy/01"). At most 128 characters.
bool is_asset_name(AssetKind kind, std::string_view name);

/// assets/<folder>/<name>.json (a model: assets/models/<name>.glb) for a name that passes is_asset_name and, once links are
/// followed, still lies inside the assets folder. The file need not exist.
AssetFile asset_file(AssetKind kind, std::string_view name);

/// The folder of a kind: assets/scenes, assets/templates, assets/animators, assets/levels,
/// assets/models.
std::filesystem::path asset_folder(AssetKind kind);

} // namespace engine
