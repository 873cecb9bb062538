#pragma once

#include <filesystem>

struct ImFont;
struct ImFontAtlas;

namespace engine::ui {

/// Where the game's text and icon fonts are: in the assets' "fonts" folder when they were
/// packed with the game (a phone build does), else where the build found them installed.
std::filesystem::path text_font_file();
std::filesystem::path icon_font_file();

/// The size glyphs are rasterised at; text of other sizes scales these.
inline constexpr float atlas_font_size = 32.0f;

/// The size of the atlas's second copy of the font, for titles and big numbers: plain
/// ASCII and the named icons only (icons.h), to keep the atlas small.
inline constexpr float atlas_large_font_size = 96.0f;

/// Loads the text font with the icons merged into it and builds the atlas. A missing font
/// file is logged and ImGui's built-in font stands in, so the game still shows its text.
ImFont* build_font_atlas(ImFontAtlas& atlas);

/// The large copy in that atlas, or null when the atlas has none.
const ImFont* large_font(const ImFontAtlas& atlas);

/// The game's font in the current ImGui context (null before the UI subsystem exists).
ImFont* game_font();

} // namespace engine::ui
