#include "engine/render/surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace engine {

namespace {

// The layers, in the order of the texture array.
enum Layer {
    Asphalt,
    Pavement,
    Kerb,
    Grass,
    PlasterWindows,
    ShopFront,
    Roof,
    OfficeGlass,
    BrickWindows,
    Clouds,
    LayerCount
};

struct Named {
    const char* name;
    SurfaceMaterial material;
};

// Metres a facade's pictures stand for: one bay across, one storey up (the street-level one taller).
constexpr float k_bay = 3.6f;
constexpr float k_storey = 3.0f;
constexpr float k_ground_storey = 4.2f;

const Named k_materials[] = {
    {"asphalt", {SurfaceMapping::World, Asphalt, 4.0f}},
    {"pavement", {SurfaceMapping::World, Pavement, 2.4f}},
    {"kerb", {SurfaceMapping::World, Kerb, 1.0f}},
    {"grass", {SurfaceMapping::World, Grass, 6.0f}},
    {"roof", {SurfaceMapping::World, Roof, 4.0f}},
    {"facade_flats", {SurfaceMapping::Facade, PlasterWindows, 1.0f, ShopFront, Roof}},
    {"facade_house", {SurfaceMapping::Facade, PlasterWindows, 1.0f, -1, Roof}},
    {"facade_brick", {SurfaceMapping::Facade, BrickWindows, 1.0f, ShopFront, Roof}},
    {"facade_office", {SurfaceMapping::Facade, OfficeGlass, 1.0f, -1, Roof}},
    {"contact_shadow", {SurfaceMapping::ContactShadow, 0, 1.0f}},
    {"water", {SurfaceMapping::Water, 0, 1.0f}},
};

constexpr int N = Surfaces::size;

// A repeatable hash of a lattice point: 0..1.
float hash(int x, int y, int seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise that repeats every `period` cells, so the pictures tile.
float noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) { return hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Noise over a few octaves at texel (x, y), starting with `cells` cells across the picture.
float fbm(int x, int y, int cells, int octaves, int seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        const float scale = static_cast<float>(cells << o) / N;
        sum += weight * noise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, cells << o, seed + o);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

struct Pixel {
    glm::vec3 rgb;
    float tint = 1.0f; ///< how much the part's colour acts on it
};

using Painter = std::function<Pixel(int x, int y)>;

glm::vec3 hex(unsigned v) {
    return glm::vec3(static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255), static_cast<float>(v & 255)) /
           255.0f;
}

float grain(int x, int y, int seed) { return hash(x, y, seed) - 0.5f; }

Pixel asphalt(int x, int y) {
    const float wear = fbm(x, y, 4, 4, 11);
    const float stones = grain(x, y, 12);
    glm::vec3 c = hex(0x45484d) * (0.9f + 0.22f * wear) + glm::vec3(0.05f * stones);
    // Patches of fresher, darker tar here and there.
    if (fbm(x, y, 3, 2, 13) > 0.64f) c *= 0.86f;
    return {c, 1.0f};
}

// Square slabs, four to the picture each way, with dark joints and a little colour each.
Pixel pavement(int x, int y) {
    const int slab = N / 4;
    const int sx = x / slab, sy = y / slab, ix = x % slab, iy = y % slab;
    const bool joint = ix < 2 || iy < 2;
    glm::vec3 c = hex(0xa8a49a) * (0.93f + 0.1f * hash(sx, sy, 21)) + glm::vec3(0.03f * grain(x, y, 22));
    c *= 0.95f + 0.08f * fbm(x, y, 8, 3, 23);
    if (joint) c *= 0.62f;
    return {c, 1.0f};
}

// Kerb stones a metre long.
Pixel kerb(int x, int y) {
    glm::vec3 c = hex(0xb9b6ae) * (0.9f + 0.1f * fbm(x, y, 8, 3, 31)) + glm::vec3(0.03f * grain(x, y, 32));
    if (x < 3) c *= 0.6f;
    return {c, 1.0f};
}

Pixel grass(int x, int y) {
    const float big = fbm(x, y, 4, 3, 41), blades = grain(x, y, 42);
    glm::vec3 c = glm::mix(hex(0x5f9a3e), hex(0x8ab85a), big) * (0.92f + 0.16f * blades);
    if (fbm(x, y, 6, 2, 43) > 0.7f) c = glm::mix(c, hex(0x8d8a5c), 0.35f); // a worn patch
    return {c, 1.0f};
}

// A framed window of real size inside one bay-by-storey picture; `glass` is its pane.
bool in_rect(int x, int y, float x0, float y0, float x1, float y1) {
    const float u = (static_cast<float>(x) + 0.5f) / N, v = (static_cast<float>(y) + 0.5f) / N;
    return u >= x0 && u < x1 && v >= y0 && v < y1;
}

glm::vec3 glass_at(int x, int y, float y0, float y1) {
    const float v = ((static_cast<float>(y) + 0.5f) / N - y0) / (y1 - y0);
    // The sky's light along the top of the pane, a diagonal sheen across it.
    glm::vec3 c = glm::mix(hex(0x24394a), hex(0x6f8fa6), v * v);
    const float streak = std::fmod(static_cast<float>(x + y) * 0.02f, 1.0f);
    if (streak > 0.82f && streak < 0.9f) c += glm::vec3(0.06f);
    return c;
}

Pixel window_bay(int x, int y, const Pixel& wall) {
    // 1.2 wide, 1.4 high, its sill 0.9 above the floor; in parts of the bay and the storey.
    const float x0 = 0.5f - 0.6f / k_bay, x1 = 0.5f + 0.6f / k_bay;
    const float y0 = 0.9f / k_storey, y1 = 2.3f / k_storey;
    const float frame = 0.07f / k_bay;
    if (in_rect(x, y, x0 - 0.03f, y0 - 0.03f, x1 + 0.03f, y0)) return {hex(0xd8d4cc) * 0.8f, 0.0f}; // sill
    if (!in_rect(x, y, x0, y0, x1, y1)) return wall;
    if (!in_rect(x, y, x0 + frame, y0 + frame, x1 - frame, y1 - frame) || in_rect(x, y, 0.495f, y0, 0.505f, y1))
        return {hex(0xf0eee8), 0.0f};
    return {glass_at(x, y, y0, y1), 0.0f};
}

Pixel plaster_wall(int x, int y) {
    glm::vec3 c = glm::vec3(0.93f) * (0.95f + 0.06f * fbm(x, y, 8, 3, 51)) + glm::vec3(0.02f * grain(x, y, 52));
    // A thin band where one storey meets the next.
    if (y < 3) c *= 0.85f;
    return {c, 1.0f};
}

Pixel plaster_windows(int x, int y) { return window_bay(x, y, plaster_wall(x, y)); }

Pixel brick_windows(int x, int y) {
    // Bricks 0.25 × 0.075 m with mortar, every other course shifted by half a brick.
    const float px_per_m = N / k_bay, py_per_m = N / k_storey;
    const float fy = static_cast<float>(y) / (0.075f * py_per_m);
    const int course = static_cast<int>(fy);
    const float fx = static_cast<float>(x) / (0.25f * px_per_m) + (course % 2 ? 0.5f : 0.0f);
    const int brick = static_cast<int>(fx);
    const bool mortar = fy - static_cast<float>(course) < 0.2f || fx - static_cast<float>(brick) < 0.07f;
    glm::vec3 c = mortar ? hex(0xbdb5a8) : hex(0xb55a3c) * (0.82f + 0.3f * hash(brick, course, 61));
    c += glm::vec3(0.03f * grain(x, y, 62));
    return window_bay(x, y, {c, 0.0f});
}

// The street-level storey of a shop: a shop window with its door, a sign board above.
Pixel shop_front(int x, int y) {
    const float h = k_ground_storey;
    const float u = (static_cast<float>(x) + 0.5f) / N, v = (static_cast<float>(y) + 0.5f) / N;
    const float pier = 0.25f / k_bay;
    Pixel wall = plaster_wall(x, y);
    if (u < pier || u > 1.0f - pier) return wall; // the piers between shops take the house's colour
    if (v > 3.1f / h && v < 3.85f / h) {
        // Sign boards in a few colours, one per shop (the picture repeats: neighbours alternate).
        const glm::vec3 sign = hex(0x2f6e5a);
        const bool letters = v > 3.3f / h && v < 3.65f / h && u > 0.3f && u < 0.7f && (x / 6) % 2 == 0;
        return {letters ? hex(0xf4efe0) : sign, 0.0f};
    }
    if (v > 3.85f / h) return wall;
    if (v < 0.25f / h) return {hex(0x55575c), 0.0f}; // the plinth
    // Frames, the door on the right and the display glass.
    const float m = 0.06f / k_bay;
    const bool frame = u < pier + m || u > 1.0f - pier - m || v < 0.25f / h + 0.02f || v > 3.0f / h ||
                       std::abs(u - 0.68f) < m * 0.5f;
    if (frame) return {hex(0x3a3d42), 0.0f};
    if (u > 0.68f && v < 2.3f / h) return {hex(0x1c2a33) * (0.9f + 0.2f * v), 0.0f}; // the door's glass
    glm::vec3 c = glass_at(x, y, 0.25f / h, 3.0f / h) * 1.1f;
    // Goods behind the glass: a warm, lit interior near the bottom.
    if (v < 1.3f / h) c = glm::mix(c, hex(0x8a6a48), 0.35f);
    return {c, 0.0f};
}

Pixel roof(int x, int y) {
    glm::vec3 c = hex(0x5c5f66) * (0.85f + 0.25f * fbm(x, y, 6, 4, 71)) + glm::vec3(0.04f * grain(x, y, 72));
    return {c, 0.0f};
}

// An office's skin: a band of panel at each floor, glass between, mullions every 1.2 m.
Pixel office_glass(int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) / N, v = (static_cast<float>(y) + 0.5f) / N;
    if (v < 0.8f / k_storey) return {glm::vec3(0.85f) * (0.95f + 0.05f * fbm(x, y, 8, 2, 81)), 1.0f};
    const float cell = 1.2f / k_bay;
    if (std::fmod(u, cell) < 0.05f / k_bay * 2.0f) return {hex(0x9aa3ab), 0.0f};
    glm::vec3 c = glass_at(x, y, 0.8f / k_storey, 1.0f) * glm::vec3(0.9f, 1.0f, 1.08f);
    return {c, 0.0f};
}

Pixel clouds(int x, int y) {
    const float n = fbm(x, y, 4, 5, 91);
    const float density = std::clamp((n - 0.47f) * 3.2f, 0.0f, 1.0f);
    // Brighter tops, greyer bellies: the picture's colour is the cloud, alpha how thick it is.
    const float shade = 0.78f + 0.22f * std::clamp((fbm(x + 9, y + 7, 4, 3, 92) - 0.3f) * 2.0f, 0.0f, 1.0f);
    return {glm::vec3(shade), density};
}

Painter painter(int layer) {
    switch (layer) {
    case Asphalt: return asphalt;
    case Pavement: return pavement;
    case Kerb: return kerb;
    case Grass: return grass;
    case PlasterWindows: return plaster_windows;
    case ShopFront: return shop_front;
    case Roof: return roof;
    case OfficeGlass: return office_glass;
    case BrickWindows: return brick_windows;
    case Clouds: return clouds;
    default: return [](int, int) { return Pixel{glm::vec3(1.0f), 1.0f}; };
    }
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

std::optional<SurfaceMaterial> Surfaces::find(std::string_view name) {
    for (const Named& m : k_materials) {
        if (name == m.name) return m.material;
    }
    return std::nullopt;
}

const char* Surfaces::names() {
    static const std::string list = [] {
        std::string out;
        for (const Named& m : k_materials) out += (out.empty() ? "" : ", ") + std::string(m.name);
        return out;
    }();
    return list.c_str();
}

int Surfaces::layer_count() { return LayerCount; }
int Surfaces::clouds_layer() { return Clouds; }

std::vector<std::uint8_t> Surfaces::layer(int index) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(N) * N * 4);
    const Painter paint = painter(index);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const Pixel p = paint(x, y);
            std::uint8_t* q = &out[(static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x)) * 4];
            q[0] = to_byte(p.rgb.r);
            q[1] = to_byte(p.rgb.g);
            q[2] = to_byte(p.rgb.b);
            q[3] = to_byte(p.tint);
        }
    }
    return out;
}

} // namespace engine
