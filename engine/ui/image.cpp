#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <imgui_internal.h>

namespace engine::ui {

namespace {

std::function<ImTextureID(std::string_view)>& texture_resolver() {
    static std::function<ImTextureID(std::string_view)> f;
    return f;
}

std::function<glm::vec2(std::string_view)>& size_resolver() {
    static std::function<glm::vec2(std::string_view)> f;
    return f;
}

// A polygon in the unit square (0..1 across the rectangle, +y down), drawn as a fan.
struct Polygon {
    // A radial sector needs at most seven points: the centre, the start, four corners and the end.
    // add does not check the bound.
    glm::vec2 points[8];
    int count = 0;
    void add(glm::vec2 p) { points[count++] = p; }
};

// Where the ray from the centre at `angle` leaves the unit square.
glm::vec2 square_edge(float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    // The larger component reaches its edge first, so scaling it to 0.5 puts the point on the
    // outline; the clamp removes rounding overshoot.
    float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::clamp(glm::vec2(0.5f) + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

// The sector of the unit square swept from the origin's edge. Angles grow clockwise on
// screen because +y points down.
Polygon radial_sector(int origin, bool clockwise, float amount) {
    constexpr float pi = std::numbers::pi_v<float>;
    const float starts[4] = {pi / 2, 0.0f, -pi / 2, pi}; // bottom, right, top, left
    float start = starts[std::clamp(origin, 0, 3)];
    float sweep = amount * 2 * pi * (clockwise ? 1.0f : -1.0f);
    Polygon poly;
    poly.add({0.5f, 0.5f});
    poly.add(square_edge(start));
    // Corners sit at odd multiples of 45 degrees; add those the sweep passes.
    float dir = clockwise ? 1.0f : -1.0f;
    // Distance from the start to the first corner, then one corner every quarter turn.
    float rel = std::fmod((start - pi / 4) * dir, pi / 2);
    if (rel < 0) rel += pi / 2;
    // From the top (-90 degrees) clockwise, rel is 45 degrees, so the first corner comes after 45.
    // An amount of 0.25 sweeps 90 and yields the centre, (0.5, 0), the corner (1, 0) and (1, 0.5).
    float first = pi / 2 - rel;
    // A start lying on a corner has already added that point, so the next one is a full quarter
    // turn away.
    if (first < 1e-6f) first = pi / 2;
    for (float a = first; a < std::abs(sweep) - 1e-6f; a += pi / 2)
        poly.add(square_edge(start + dir * a));
    poly.add(square_edge(start + sweep));
    return poly;
}

Polygon linear_part(FillMethod method, int origin, float amount) {
    glm::vec2 lo(0.0f), hi(1.0f);
    if (method == FillMethod::Horizontal) {
        // Any origin other than 1 counts as 0. Origin 1 with amount 0.25 keeps x from 0.75 to 1.
        if (origin == 1)
            lo.x = 1.0f - amount;
        else
            hi.x = amount;
    } else {
        // Vertical fills grow from the bottom (origin 0) or the top (origin 1).
        if (origin == 1)
            hi.y = amount;
        else
            lo.y = 1.0f - amount;
    }
    Polygon poly;
    poly.add(lo);
    poly.add({hi.x, lo.y});
    poly.add(hi);
    poly.add({lo.x, hi.y});
    return poly;
}

} // namespace

void Image::set_fill_amount(float amount) {
    fill_amount = std::clamp(amount, 0.0f, 1.0f);
}

// Rounded, outlined and shadowed shapes: plain colours on an upright frame. A linear fill
// shows the part of the whole shape that the fill covers, so a rounded bar stays rounded.
void Image::draw_shape(const LayoutFrame& frame, const DrawContext& context) const {
    ImDrawList* list = context.list;
    const float s = frame.scale_x();
    ScreenRect r = frame.rect();
    const glm::vec2 size = r.size();
    // A frame squashed past zero (a stretched widget narrower than its margins), one beyond
    // float range or a radius beyond it must not reach the rounding as a negative or
    // non-number: the drawing code looks the radius up in a table by it. A frame that is not
    // a finite rectangle has nothing to show.
    const bool finite = std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) &&
                        std::isfinite(r.max.y) && std::isfinite(s);
    if (!finite) return;
    float radius = std::min(corner_radius * s, 0.5f * std::min(size.x, size.y));
    if (!(radius > 0.0f) || !std::isfinite(radius)) radius = 0.0f;
    if (shadow != 0.0f && std::isfinite(shadow * s)) {
        const float dy = shadow * s;
        list->AddRectFilled(ImVec2(r.min.x, r.min.y + dy), ImVec2(r.max.x, r.max.y + dy),
                            pack_color(shadow_color * context.tint), radius);
    }
    const float amount = fill_method == FillMethod::None ? 1.0f : fill_amount;
    if (amount <= 0.0f) return;
    ScreenRect shown = r;
    if (fill_method == FillMethod::Horizontal) {
        if (fill_origin == 1)
            shown.min.x = r.max.x - size.x * amount;
        else
            shown.max.x = r.min.x + size.x * amount;
    } else if (fill_method == FillMethod::Vertical) {
        if (fill_origin == 1)
            shown.max.y = r.min.y + size.y * amount;
        else
            shown.min.y = r.max.y - size.y * amount;
    }
    const unsigned int col = pack_color(color * context.tint);
    list->PushClipRect(ImVec2(shown.min.x, shown.min.y), ImVec2(shown.max.x, shown.max.y), true);
    if (outline > 0.0f && std::isfinite(outline * s)) {
        const float t = outline * s, h = t * 0.5f;
        list->AddRect(ImVec2(r.min.x + h, r.min.y + h), ImVec2(r.max.x - h, r.max.y - h), col,
                      std::max(0.0f, radius - h), 0, t);
    } else {
        list->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), col, radius);
    }
    list->PopClipRect();
}

void Image::draw(const LayoutFrame& frame, const DrawContext& context) const {
    const bool upright = std::abs(frame.axes[0].y) < 1e-4f && std::abs(frame.axes[1].x) < 1e-4f;
    const bool shaped = corner_radius > 0.0f || outline > 0.0f || shadow != 0.0f;
    if (shaped && upright && texture.empty() && fill_method != FillMethod::Radial360) {
        draw_shape(frame, context);
        return;
    }
    ImTextureID tex = texture.empty() ? ImTextureID{} : ui::resolve_texture(texture);
    glm::vec2 lo(0.0f), hi = frame.size;
    if (preserve_aspect && !texture.empty()) {
        glm::vec2 pixels = ui::resolve_texture_size(texture);
        if (pixels.x > 0 && pixels.y > 0 && frame.size.x > 0 && frame.size.y > 0) {
            float fit = std::min(frame.size.x / pixels.x, frame.size.y / pixels.y);
            glm::vec2 shown = pixels * fit;
            lo = (frame.size - shown) * 0.5f;
            hi = lo + shown;
        }
    }
    ui::add_filled_rect(context.list, frame, lo, hi, tex, pack_color(color * context.tint), fill_method,
                        fill_origin, fill_clockwise, fill_amount, flip_vertical);
}

void set_texture_resolver(std::function<ImTextureID(std::string_view)> resolver) {
    texture_resolver() = std::move(resolver);
}

void set_texture_size_resolver(std::function<glm::vec2(std::string_view)> resolver) {
    size_resolver() = std::move(resolver);
}

ImTextureID resolve_texture(std::string_view name) {
    // An empty id makes add_filled_rect draw in the plain colour.
    return texture_resolver() ? texture_resolver()(name) : ImTextureID{};
}

glm::vec2 resolve_texture_size(std::string_view name) {
    return size_resolver() ? size_resolver()(name) : glm::vec2(0.0f);
}

void add_filled_rect(ImDrawList* list, const LayoutFrame& frame, glm::vec2 local_min, glm::vec2 local_max,
                     ImTextureID texture, unsigned int color, FillMethod method, int origin, bool clockwise,
                     float amount, bool flip_v) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::None) amount = 1.0f;
    if (amount <= 0.0f || (color >> 24) == 0) return;
    Polygon poly = method == FillMethod::Radial360 && amount < 1.0f ? radial_sector(origin, clockwise, amount)
                                                                    : linear_part(method, origin, amount);
    bool textured = texture != ImTextureID{};
    ImVec2 white = list->_Data->TexUvWhitePixel;
    if (textured) list->PushTextureID(texture);
    list->PrimReserve((poly.count - 2) * 3, poly.count);
    auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    glm::vec2 span = local_max - local_min;
    for (int i = 0; i < poly.count; ++i) {
        glm::vec2 u = poly.points[i];
        glm::vec2 p = frame.to_screen(local_min + u * span);
        list->PrimWriteVtx(ImVec2(p.x, p.y), textured ? ImVec2(u.x, flip_v ? 1.0f - u.y : u.y) : white, color);
    }
    for (int i = 1; i + 1 < poly.count; ++i) {
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (textured) list->PopTextureID();
}

BUSWAY_REGISTER(Image) {
    describe_graphic(type);
    type.field("texture", &Image::texture)
        .field("flip_vertical", &Image::flip_vertical)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("fill_amount", &Image::fill_amount)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("corner_radius", &Image::corner_radius)
        .field("outline", &Image::outline)
        .field("shadow", &Image::shadow)
        .field("shadow_color", &Image::shadow_color);
}

} // namespace engine::ui
