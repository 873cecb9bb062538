// Frame cost of the renderer at 1280×720 on this machine's GL (llvmpipe here): a town of
// 500 lit primitives with and without the shadow map, and an interface of 30 widgets
// with text, against a bare clear-and-swap frame measured in the same run.
//
//   render_bench [--shots DIR] [benchmark flags]
// --shots saves the scene with and without shadows as PNGs in DIR and exits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_api.h"
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include "bench/frame_timing.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/window.h"

namespace {

using engine::MeshKind;

constexpr int bench_width = 1280;
constexpr int bench_height = 720;

// Everything one run needs, made once: the engine, its window and the scene.
struct Stage {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSubsystem* render = nullptr;
    ImGuiContext* ui = nullptr;
    int primitives = 0;
};

Stage* g_stage = nullptr;
double g_bare_median[2] = {0, 0}; // by finish mode

void add(engine::Scene& scene, int& count, MeshKind mesh, glm::vec3 pos, glm::vec3 size, glm::vec3 color) {
    engine::Node* n = scene.create(engine::to_string(mesh));
    n->set_local_position(pos);
    n->set_local_scale(size);
    auto* r = n->add_component<engine::MeshRenderer>();
    r->mesh = engine::to_string(mesh);
    r->color = glm::vec4(color, 1.0f);
    ++count;
}

// A street between rows of houses and trees, with a bus-sized box on the road.
void build_town(engine::Scene& scene, int& count) {
    add(scene, count, MeshKind::Box, {0, -0.5f, -40}, {240, 1, 240}, {0.42f, 0.62f, 0.30f});
    add(scene, count, MeshKind::Box, {0, 0.02f, -40}, {9, 0.05f, 240}, {0.33f, 0.33f, 0.35f});
    for (int i = 0; i < 24; ++i)
        add(scene, count, MeshKind::Box, {0, 0.06f, 8.0f - i * 6.0f}, {0.25f, 0.02f, 2.5f}, {0.92f, 0.92f, 0.85f});
    add(scene, count, MeshKind::Box, {-1.8f, 1.6f, 2}, {2.5f, 3.0f, 11.0f}, {0.95f, 0.72f, 0.15f});
    const glm::vec3 walls[] = {{0.86f, 0.80f, 0.70f}, {0.75f, 0.55f, 0.45f}, {0.80f, 0.82f, 0.86f}, {0.93f, 0.88f, 0.75f}};
    const glm::vec3 roof{0.55f, 0.22f, 0.18f};
    int row = 0;
    while (count < 500) {
        float z = 6.0f - row * 9.0f;
        for (int side = -1; side <= 1; side += 2) {
            float x = side * (11.0f + (row % 3) * 1.5f);
            float h = 3.0f + (row * 7 + side * 3 + 20) % 5;
            add(scene, count, MeshKind::Box, {x, h / 2, z}, {7, h, 6}, walls[(row + (side > 0)) % 4]);
            add(scene, count, MeshKind::Cone, {x, h + 1.0f, z}, {7.5f, 2.0f, 6.5f}, roof);
            float tx = side * 6.2f;
            add(scene, count, MeshKind::Cylinder, {tx, 1.0f, z + 4}, {0.35f, 2.0f, 0.35f}, {0.40f, 0.28f, 0.18f});
            add(scene, count, MeshKind::Sphere, {tx, 2.9f, z + 4}, {2.4f, 2.4f, 2.4f}, {0.22f, 0.50f, 0.20f});
            add(scene, count, MeshKind::Capsule, {side * 5.0f, 0.9f, z + 1}, {0.5f, 0.9f, 0.5f}, {0.25f, 0.35f, 0.75f});
            add(scene, count, MeshKind::Cylinder, {side * 5.4f, 2.0f, z - 2}, {0.12f, 4.0f, 0.12f}, {0.3f, 0.3f, 0.32f});
        }
        ++row;
    }
    engine::Node* cam = scene.create("Camera");
    cam->set_local_position({3, 7, 20});
    cam->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(-3, -6, -30)), glm::vec3(0, 1, 0)));
    cam->add_component<engine::Camera>()->far_clip = 500.0f;
    engine::Node* sun = scene.create("Sun");
    sun->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(-0.5f, -0.75f, -0.45f)), glm::vec3(0, 1, 0)));
    sun->add_component<engine::Light>()->shadow_distance = 45.0f;
}

// Thirty panels with a line of text each, like a busy in-game screen.
void draw_ui() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(bench_width, bench_height);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (int i = 0; i < 30; ++i) {
        float x = 20.0f + (i % 6) * 205.0f, y = 470.0f + (i / 6) * 48.0f;
        dl->AddRectFilled({x, y}, {x + 190, y + 40}, IM_COL32(20, 40, 80, 190), 8.0f);
        char label[32];
        std::snprintf(label, sizeof label, "Button %02d  %d km/h", i, i * 3);
        dl->AddText({x + 12, y + 11}, IM_COL32(255, 255, 255, 255), label);
    }
    ImGui::Render();
}

Stage* stage() {
    if (g_stage) return g_stage;
    auto* s = new Stage();
    s->engine = std::make_unique<engine::Engine>();
    engine::RunMode mode;
    mode.headless = false;
    mode.width = bench_width;
    mode.height = bench_height;
    s->render = s->engine->add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
    if (!s->render->has_window()) {
        std::fprintf(stderr, "render_bench: no GL context: %s\n", s->render->error().c_str());
        std::exit(1);
    }
    s->ui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().Fonts->AddFontDefault();
    ImGui::GetIO().Fonts->Build();
    build_town(s->engine->scene(), s->primitives);
    g_stage = s;
    return s;
}

// finish = 0: like the game's loop, the driver may work on one frame while the next is
// prepared, and holds the caller back when it falls behind (throughput). finish = 1: each
// frame waits until its pixels are done (the whole cost of one frame on its own).
void frame(Stage& s, bool finish) {
    draw_ui();
    s.engine->frame(1.0 / 60.0);
    if (finish) glFinish();
}

void BM_BareClearAndSwap(benchmark::State& state) {
    Stage& s = *stage();
    const bool finish = state.range(0) != 0;
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bench::clear_and_swap(*s.render);
        if (finish) glFinish();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    g_bare_median[finish] = bench::percentile(times, 0.5);
    state.counters["median_ms"] = g_bare_median[finish] * 1e3;
}

void BM_TownFrame(benchmark::State& state) {
    Stage& s = *stage();
    engine::Quality::set_level(state.range(0) ? 4 : 3);
    const bool finish = state.range(1) != 0;
    frame(s, true); // the shadow map is made on the first frame that needs it
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame(s, finish);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    double m = bench::percentile(times, 0.5);
    state.counters["median_ms"] = m * 1e3;
    state.counters["fps"] = m > 0 ? 1.0 / m : 0;
    state.counters["ratio_to_bare"] = g_bare_median[finish] > 0 ? m / g_bare_median[finish] : 0;
    state.counters["primitives"] = s.primitives;
    state.counters["draw_calls"] = s.render->stats().draw_calls;
    state.counters["shadow_pass"] = s.render->stats().shadow_pass;
}

BENCHMARK(BM_BareClearAndSwap)->Arg(0)->Arg(1)->ArgName("finish")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TownFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"shadows", "finish"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

int save_shots(const char* dir) {
    Stage& s = *stage();
    for (int level : {3, 4}) {
        engine::Quality::set_level(level);
        frame(s, true);
        int ticket = s.render->request_screenshot(std::string(dir) + (level >= 4 ? "/render-shadows.png" : "/render-no-shadows.png"));
        frame(s, true);
        auto result = s.render->screenshot_result(ticket);
        if (!result || !result->empty()) {
            std::fprintf(stderr, "render_bench: %s\n", result ? result->c_str() : "no screenshot");
            return 1;
        }
    }
    // The same street in the rain, with a fire by the road.
    engine::Scene& scene = s.engine->scene();
    engine::Node* rain = scene.create("Rain");
    rain->set_local_position({0, 6, 5});
    rain->add_component<engine::ParticleEmitter>()->rate = 3000;
    engine::Node* fire = scene.create("Fire");
    fire->set_local_position({3.5f, 0, 2});
    auto* flames = fire->add_component<engine::ParticleEmitter>();
    flames->kind = "fire";
    flames->rate = 120;
    flames->size = 0.7f;
    flames->speed = 1.6f;
    flames->color = {1, 1, 1, 0.5f};
    for (int i = 0; i < 90; ++i) frame(s, false);
    int ticket = s.render->request_screenshot(std::string(dir) + "/render-weather.png");
    frame(s, true);
    auto result = s.render->screenshot_result(ticket);
    return result && result->empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int code = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0) code = save_shots(argv[i + 1]);
    }
    if (code < 0) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        code = 0;
    }
    if (g_stage) {
        ImGui::DestroyContext(g_stage->ui);
        delete g_stage;
    }
    return code;
}
