// How much of a frame the interface costs: a HUD-sized canvas of 200 widgets laid out,
// hit-tested by two fingers and drawn into ImGui's draw lists, per frame.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem_registry.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_subsystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

Node* place(Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    Node* n = parent->create_child(name);
    pin_top_left(*n, pos, size);
    return n;
}

// 40 buttons each with a label (80 widgets), 40 panels and fill images, 20 sliders with
// a fill image (40), 20 toggles with a checkmark (40): 200 widget components, on a
// 1920x1080 screen so everything is scaled.
void build_hud(Scene& scene) {
    Node* canvas = scene.create("Canvas");
    canvas->add_component<Canvas>();
    for (int i = 0; i < 40; ++i) {
        glm::vec2 at(20.0f + (i % 10) * 120.0f, 20.0f + (i / 10) * 90.0f);
        Node* b = place(canvas, "Button" + std::to_string(i), at, {110, 80});
        b->add_component<Image>()->color = {0.2f, 0.4f, 0.8f, 1};
        b->add_component<Button>();
        auto* label = place(b, "Label", {0, 0}, {110, 80})->add_component<Text>();
        label->text = "\uf207 Bus " + std::to_string(i);
        label->alignment = TextAlign::MiddleCenter;
        label->font_size = 20;
    }
    for (int i = 0; i < 40; ++i) {
        glm::vec2 at(20.0f + (i % 10) * 120.0f, 400.0f + (i / 10) * 40.0f);
        auto* image = place(canvas, "Bar" + std::to_string(i), at, {110, 30})->add_component<Image>();
        image->fill_method = i % 2 ? FillMethod::Radial360 : FillMethod::Horizontal;
        image->set_fill_amount(0.1f + 0.02f * i);
    }
    for (int i = 0; i < 20; ++i) {
        glm::vec2 at(20.0f + (i % 5) * 240.0f, 580.0f + (i / 5) * 30.0f);
        Node* s = place(canvas, "Slider" + std::to_string(i), at, {220, 20});
        Node* fill = place(s, "Fill", {0, 0}, {0, 0});
        fill->add_component<Image>();
        auto* slider = s->add_component<Slider>();
        slider->fill_rect = fill->get_component<RectTransform>();
        slider->set_value(0.05f * i);
    }
    for (int i = 0; i < 20; ++i) {
        glm::vec2 at(1240.0f - (i % 2) * 40.0f, 20.0f + (i / 2) * 40.0f);
        Node* t = place(canvas, "Toggle" + std::to_string(i), at, {30, 30});
        t->add_component<Image>();
        auto* toggle = t->add_component<Toggle>();
        toggle->checkmark = place(t, "Check", {5, 5}, {20, 20})->add_component<Image>();
    }
}

// An engine with the UI on a 1920x1080 screen and the HUD built, one frame in.
struct Hud {
    Engine engine;
    UiSubsystem* ui = nullptr;
    Hud() {
        RunMode mode;
        mode.width = 1920;
        mode.height = 1080;
        ui = engine.add_subsystem(std::make_unique<UiSubsystem>(mode));
        build_hud(engine.scene());
        engine.frame(1.0 / 60.0);
    }
};

void BM_HudFrame(benchmark::State& state) {
    Hud hud;
    UiSubsystem* ui = hud.ui;
    float x = 0;
    for (auto _ : state) {
        // A finger tapping a button, another dragging a slider, a third resting on the
        // throttle and sliding about: the events a busy frame brings.
        using Kind = PointerEvent::Kind;
        const std::vector<PointerEvent> events = {
            {Kind::Down, 1, {100, 100}},     {Kind::Up, 1, {100, 100}},     {Kind::Down, 2, {60 + x, 880}},
            {Kind::Move, 2, {200 + x, 880}}, {Kind::Up, 2, {200 + x, 880}}, {Kind::Move, 3, {300 + x, 300}}};
        ui->input();
        ui->events().handle_all(events);
        x = x > 200 ? 0 : x + 1;
        ui->present();
    }
    state.counters["vertices"] = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The parts on their own: one layout pass, one hit test, one frame's drawing.
void BM_HudParts(benchmark::State& state) {
    Hud hud;
    UiSubsystem* ui = hud.ui;
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (part == 0) {
            benchmark::DoNotOptimize(&ui->events().layout());
        } else if (part == 1) {
            benchmark::DoNotOptimize(ui->events().probe({100, 100}).node.id());
        } else {
            ui->input();
            ui->present();
        }
    }
    state.SetLabel(part == 0 ? "layout" : part == 1 ? "layout and hit test" : "frame with drawing");
}
BENCHMARK(BM_HudParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
