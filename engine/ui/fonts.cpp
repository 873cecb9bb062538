#include "engine/ui/fonts.h"

#include <system_error>
#include <vector>

#include <imgui.h>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/ui/icons.h"

namespace engine::ui {

namespace {

bool readable(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The packed copy when there is one, else the installed file the build was told of.
std::filesystem::path font_file(const char* name, const char* installed) {
    std::filesystem::path packed = Assets::root() / "fonts" / name;
    return readable(packed) ? packed : std::filesystem::path(installed);
}

// The second copy, at the large size: ASCII, then each named icon as a range of one.
void add_large_font(ImFontAtlas& atlas, const std::filesystem::path& text_font,
                    const std::filesystem::path& icon_font) {
    if (!readable(text_font)) return;
    static const ImWchar ascii[] = {0x0020, 0x007E, 0};
    ImFontConfig config;
    config.OversampleH = 1;
    if (!atlas.AddFontFromFileTTF(text_font.c_str(), atlas_large_font_size, &config, ascii)) return;
    if (!readable(icon_font)) return;
    static const std::vector<ImWchar> icons = [] {
        std::vector<ImWchar> r;
        for (Icon i : named_icons) {
            r.push_back(static_cast<ImWchar>(i));
            r.push_back(static_cast<ImWchar>(i));
        }
        r.push_back(0);
        return r;
    }();
    ImFontConfig icon_config;
    icon_config.MergeMode = true;
    icon_config.PixelSnapH = true;
    icon_config.OversampleH = 1;
    icon_config.GlyphMinAdvanceX = atlas_large_font_size;
    icon_config.GlyphOffset.y = 2.0f * atlas_large_font_size / atlas_font_size;
    atlas.AddFontFromFileTTF(icon_font.c_str(), atlas_large_font_size * 0.9f, &icon_config, icons.data());
}

} // namespace

std::filesystem::path text_font_file() {
    return font_file("DejaVuSans.ttf", BUSWAY_TEXT_FONT);
}

std::filesystem::path icon_font_file() {
    return font_file("fontawesome-webfont.ttf", BUSWAY_ICON_FONT);
}

std::string icon_text(Icon icon) {
    auto c = static_cast<char32_t>(icon);
    // Every icon lies in the private use area U+F000..U+F2E0: three UTF-8 bytes.
    std::string out;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

ImFont* build_font_atlas(ImFontAtlas& atlas) {
    atlas.Clear();
    ImFont* font = nullptr;
    const std::filesystem::path text_font = text_font_file(), icon_font = icon_font_file();
    if (readable(text_font)) {
        ImFontConfig text_config;
        text_config.OversampleH = 2;
        // Latin with its accents, and the punctuation the game's texts use (dashes, quotes, bullets).
        static const ImWchar text_ranges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0};
        font = atlas.AddFontFromFileTTF(text_font.c_str(), atlas_font_size, &text_config, text_ranges);
    }
    if (!font) {
        Log::error("ui: cannot read the font " + text_font.string() + "; using the built-in font");
        ImFontConfig fallback;
        fallback.SizePixels = atlas_font_size;
        font = atlas.AddFontDefault(&fallback);
    }
    if (readable(icon_font)) {
        ImFontConfig icon_config;
        icon_config.MergeMode = true;
        icon_config.PixelSnapH = true;
        // Icons keep at least the width of a digit so rows of them line up.
        icon_config.GlyphMinAdvanceX = atlas_font_size;
        icon_config.GlyphOffset.y = 2.0f;
        static const ImWchar icon_ranges[] = {static_cast<ImWchar>(first_icon),
                                              static_cast<ImWchar>(last_icon), 0};
        atlas.AddFontFromFileTTF(icon_font.c_str(), atlas_font_size * 0.9f, &icon_config, icon_ranges);
    } else {
        Log::error("ui: cannot read the icon font " + icon_font.string() + "; icons will not show");
    }
    add_large_font(atlas, text_font, icon_font);
    atlas.Build();
    return font;
}

const ImFont* large_font(const ImFontAtlas& atlas) {
    return atlas.Fonts.Size > 1 ? atlas.Fonts[1] : nullptr;
}

ImFont* game_font() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

} // namespace engine::ui
