#include "engine/ui/text.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/ui/fonts.h"

namespace engine::ui {

namespace {

// Both pointers look into the caller's text, which must outlive the lines.
struct Line {
    const char* begin;
    const char* end;
    float width;
};

// Breaks text into the lines it is drawn as: at each "\n", and where a line would pass
// `wrap_width` (0: never). Every label breaks its text every frame, so the list is kept
// between calls: valid until the next one.
const std::vector<Line>& break_lines(const ImFont* font, std::string_view text, float size, float wrap_width) {
    thread_local std::vector<Line> lines;
    lines.clear();
    const char* s = text.data();
    const char* end = s + text.size();
    float scale = size / font->FontSize;
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = nl;
            if (wrap_width > 0) cut = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
            if (cut == p && p < nl) cut = p + 1; // a single glyph wider than the box still moves on
            const char* line_end = cut;
            while (line_end > p && (line_end[-1] == ' '))
                --line_end;
            float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, line_end).x;
            lines.push_back({p, line_end, w});
            p = cut;
            while (p < nl && *p == ' ')
                ++p;
        } while (p < nl);
        s = nl + 1;
    }
    return lines;
}

float line_height(const ImFont* font, float size) {
    return size * (font->Ascent - font->Descent) / font->FontSize;
}

// The atlas's large copy of the font when the text is drawn well above the size the base
// font was rasterised at and every glyph of it is there; otherwise the base font.
const ImFont* font_for(const ImFont* font, std::string_view text, float size) {
    if (size < atlas_font_size * 1.3f || !font->ContainerAtlas) return font;
    const ImFont* large = ui::large_font(*font->ContainerAtlas);
    if (!large || large == font) return font;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, end);
        if (c == 0) break;
        if (c != '\n' && !large->FindGlyphNoFallback(static_cast<ImWchar>(c))) return font;
    }
    return large;
}

} // namespace

glm::vec2 measure_text(const ImFont* font, std::string_view text, float size, float wrap_width) {
    if (!font || size <= 0) return glm::vec2(0.0f);
    const auto& lines = break_lines(font, text, size, wrap_width);
    float w = 0;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return {w, line_height(font, size) * static_cast<float>(lines.size())};
}

void draw_text(ImDrawList* list, const ImFont* font, const ScreenRect& rect, std::string_view text,
               float size, unsigned int color, TextAlign align, bool wrap) {
    if (!list || !font || text.empty() || size <= 0 || (color >> 24) == 0) return;
    font = font_for(font, text, size);
    glm::vec2 box = rect.size();
    const auto& lines = break_lines(font, text, size, wrap ? box.x : 0.0f);
    float lh = line_height(font, size);
    float total = lh * static_cast<float>(lines.size());
    int column = static_cast<int>(align) % 3;
    int row = static_cast<int>(align) / 3;
    float y = rect.min.y + (row == 0 ? 0.0f : row == 1 ? (box.y - total) * 0.5f : box.y - total);
    for (const Line& l : lines) {
        float x = rect.min.x + (column == 0   ? 0.0f
                                : column == 1 ? (box.x - l.width) * 0.5f
                                              : box.x - l.width);
        // Whole pixels keep glyphs sharp.
        list->AddText(font, size, ImVec2(std::floor(x), std::floor(y)), color, l.begin, l.end);
        y += lh;
    }
}

float Text::fitted_size(const ImFont* font, glm::vec2 size) const {
    if (!best_fit || !font) return font_size;
    float lo = std::max(1.0f, std::floor(best_fit_min)), hi = std::max(lo, std::floor(best_fit_max));
    auto fits = [&](float s) {
        glm::vec2 m = ui::measure_text(font, text, s, wrap ? size.x : 0.0f);
        return m.x <= size.x + 0.5f && m.y <= size.y + 0.5f;
    };
    if (fits(hi)) return hi;
    // The largest whole size that fits, never below the minimum.
    while (hi - lo > 1.0f) {
        // `hi` is a size known not to fit. From 10 and 40, if 23 is the largest that fits, the
        // middles are 25, 17, 21, 23, 24, ending with 23 and 24.
        float mid = std::floor((lo + hi) * 0.5f);
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

void Text::draw(const LayoutFrame& frame, const DrawContext& context) const {
    if (!context.font || text.empty()) return;
    float scale = frame.scale_x();
    float size = fitted_size(context.font, frame.size) * scale;
    if (shadow != glm::vec2(0.0f)) {
        ScreenRect behind = frame.rect();
        behind.min += shadow * scale;
        behind.max += shadow * scale;
        ui::draw_text(context.list, context.font, behind, text, size, pack_color(shadow_color * context.tint),
                      alignment, wrap);
    }
    ui::draw_text(context.list, context.font, frame.rect(), text, size, pack_color(color * context.tint),
                  alignment, wrap);
}

BUSWAY_REGISTER(Text) {
    describe_graphic(type);
    type.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("best_fit", &Text::best_fit)
        .field("best_fit_min", &Text::best_fit_min)
        .field("best_fit_max", &Text::best_fit_max)
        .field("shadow", &Text::shadow)
        .field("shadow_color", &Text::shadow_color);
}

} // namespace engine::ui
