/*
 * Checks a name's spelling, builds its path and then confirms where that path really leads.
 * asset_file() runs these steps in that order, so a name with odd characters is refused before it
 * becomes part of a path. The spelling rules keep a name inside its folder, and the comparison of
 * canonical paths covers links. A refusal is returned as a value whose problem() gives the wording
 * for a message.
 */
#include "engine/core/asset_paths.h"

#include <algorithm>
#include <system_error>

#include "engine/core/assets.h"

namespace engine {

namespace {

// Counts the whole name, slashes of a level included.
constexpr std::size_t k_max_name = 128;
constexpr int k_max_level_parts = 4;

// The word for a kind inside problem()'s message; the return after the switch serves a value
// outside the enum.
const char* noun(AssetKind kind) {
    switch (kind) {
    case AssetKind::Scene: return "scene";
    case AssetKind::Template: return "template";
    case AssetKind::Animator: return "animator controller";
    case AssetKind::Level: return "level";
    case AssetKind::Model: return "model";
    }
    return "asset";
}

// Compares plain ASCII ranges, so the result does not depend on the locale. '_' counts as a letter
// and may therefore start an identifier.
bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool is_identifier(std::string_view part) {
    if (part.empty() || !is_letter(part.front())) return false;
    return std::all_of(part.begin(), part.end(), [](char ch) { return is_letter(ch) || is_digit(ch); });
}

// A part of a level name: "01", "easy", "night-run". No dots, so never "." or "..",
// and never starting with '-', so it cannot pass for an option anywhere.
bool is_level_part(std::string_view part) {
    if (part.empty() || part.front() == '-') return false;
    return std::all_of(part.begin(), part.end(), [](char ch) { return is_letter(ch) || is_digit(ch) || ch == '-'; });
}

// True when `inner` is `outer` or lies below it; both already made canonical.
bool lies_within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // Compares whole path elements, not characters, so "assets-old" does not count as lying within
    // "assets".
    const auto o = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first;
    // A trailing empty element ("assets/") matches anything.
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

} // namespace

std::string AssetFile::problem() const {
    switch (refusal) {
    case AssetRefusal::None: return "";
    case AssetRefusal::NotPlain: return std::string("is not a plain ") + noun(kind) + " name";
    case AssetRefusal::LeavesAssets:
        return "leads outside the assets folder (to " + resolved.string() + ")";
    }
    return "";
}

bool is_asset_name(AssetKind kind, std::string_view name) {
    if (name.empty() || name.size() > k_max_name) return false;
    if (kind != AssetKind::Level) return is_identifier(name);
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        // "easy/01" is checked as "easy" and then "01". A leading, doubled or trailing slash
        // yields an empty part, which is refused, as is a fifth part.
        if (!is_level_part(part) || ++parts > k_max_level_parts) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::filesystem::path asset_folder(AssetKind kind) {
    switch (kind) {
    case AssetKind::Scene: return Assets::scenes();
    case AssetKind::Template: return Assets::templates();
    case AssetKind::Animator: return Assets::root() / "animators";
    case AssetKind::Level: return Assets::root() / "levels";
    case AssetKind::Model: return Assets::root() / "models";
    }
    return Assets::root();
}

// Callers test the result before using `path`, which is empty after a refusal.
AssetFile asset_file(AssetKind kind, std::string_view name) {
    AssetFile out;
    out.kind = kind;
    if (!is_asset_name(kind, name)) {
        out.refusal = AssetRefusal::NotPlain;
        return out;
    }
    out.path = asset_folder(kind) / (std::string(name) + (kind == AssetKind::Model ? ".glb" : ".json"));
    // The name itself cannot climb out; a link inside the assets folder still could.
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(Assets::root(), ec);
    if (ec) return out;
    // The weakly canonical form follows links in the part of the path that exists and keeps the
    // rest as written, so a file that is not there yet can still be checked.
    const std::filesystem::path real = std::filesystem::weakly_canonical(out.path, ec);
    if (ec) return out;
    if (!lies_within(real, root)) {
        out.refusal = AssetRefusal::LeavesAssets;
        // Kept for problem() to report, while `path` is cleared so that a caller cannot open the
        // refused file.
        out.resolved = real;
        out.path.clear();
    }
    return out;
}

} // namespace engine
