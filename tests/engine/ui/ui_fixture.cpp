/*
 * Provides the common ground of the interface tests: an engine with input and UI, a probe that
 * records calls, builders for canvases and widgets, and measurements over ImGui draw lists. SetUp
 * creates the probe that add_button binds to, so it must run before any button is built. Widget
 * events travel through those bindings into one journal, which SetUp empties.
 */
#include "ui_fixture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"

namespace test {

// The list is a function-local static, so it outlives each test's engine and is shared by all
// probes.
std::vector<std::string>& UiProbe::journal() {
    static std::vector<std::string> j;
    return j;
}

// A null node or one without a RectTransform is left alone. Unlike the other operations it
// journals nothing.
void UiProbe::Shift(engine::Node* n) {
    if (auto* rt = n ? n->get_component<engine::ui::RectTransform>() : nullptr)
        rt->anchored_position.y -= 400;
}

// These strings are the names that bind() and the scripts' call steps look operations up by.
BUSWAY_REGISTER(UiProbe) {
    type.op("Plain", &UiProbe::Plain)
        .op("Pressed", &UiProbe::Pressed)
        .op("Released", &UiProbe::Released)
        .op("Clicked", &UiProbe::Clicked)
        .op("Amount", &UiProbe::Amount)
        .op("Switch", &UiProbe::Switch)
        .op("Hide", &UiProbe::Hide)
        .op("Shift", &UiProbe::Shift);
}

engine::OpCall bind(UiProbe* probe, const char* op) {
    engine::OpCall c;
    c.target = probe;
    c.op = probe->type().op(op);
    return c;
}

void UiTest::SetUp() {
    EngineTest::SetUp();
    UiProbe::journal().clear();
    // Input state is global, so whatever an earlier test left held is dropped here.
    engine::Input::reset();
    engine::RunMode mode;
    engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
    m_ui = engine().add_subsystem(std::make_unique<engine::ui::UiSubsystem>(mode));
    m_probe = scene().create("Probe")->add_component<UiProbe>();
}

engine::Node* UiTest::add_canvas(const std::string& name, int sort_order) {
    engine::Node* n = scene().create(name);
    n->add_component<engine::ui::Canvas>()->sort_order = sort_order;
    return n;
}

engine::Node* UiTest::add_node(engine::Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    engine::Node* n = parent->create_child(name);
    engine::ui::pin_top_left(*n, pos, size);
    return n;
}

engine::ui::Button* UiTest::add_button(engine::Node* parent, const std::string& name, glm::vec2 pos,
                                       glm::vec2 size) {
    engine::Node* n = add_node(parent, name, pos, size);
    n->add_component<engine::ui::Image>();
    auto* b = n->add_component<engine::ui::Button>();
    b->on_press.push_back(bind(m_probe, "Pressed"));
    b->on_release.push_back(bind(m_probe, "Released"));
    b->on_click.push_back(bind(m_probe, "Clicked"));
    return b;
}

Triangles Triangles::of(const ImDrawList& list, unsigned first_index) {
    Triangles t;
    // Indices are resolved to positions, three per triangle; an incomplete group at the end is
    // skipped. first_index must be the start of a triangle, or the corners are grouped wrongly.
    for (unsigned i = first_index; i + 2 < static_cast<unsigned>(list.IdxBuffer.Size) + 0u; i += 3) {
        for (unsigned k = 0; k < 3; ++k)
            t.corners.push_back(list.VtxBuffer[list.IdxBuffer[i + k]].pos);
    }
    return t;
}

namespace {
// Half the cross product of two edges: (0,0), (2,0), (0,2) gives 0.5 * (2 * 2 - 0) = 2. The sign
// follows the winding, so callers take the absolute value.
float signed_area(ImVec2 a, ImVec2 b, ImVec2 c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}
} // namespace

// Triangles that overlap are counted once each, so this can exceed the area covered on screen.
float Triangles::area() const {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        sum += std::abs(signed_area(corners[i], corners[i + 1], corners[i + 2]));
    return sum;
}

ImVec2 Triangles::centroid() const {
    float sum = 0, x = 0, y = 0;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        float a = std::abs(signed_area(corners[i], corners[i + 1], corners[i + 2]));
        x += a * (corners[i].x + corners[i + 1].x + corners[i + 2].x) / 3;
        y += a * (corners[i].y + corners[i + 1].y + corners[i + 2].y) / 3;
        sum += a;
    }
    // With no triangles, or only flat ones, the origin is returned instead of dividing by zero.
    return sum > 0 ? ImVec2(x / sum, y / sum) : ImVec2(0, 0);
}

// Without corners this stays at FLT_MAX, and max() at -FLT_MAX.
ImVec2 Triangles::min() const {
    ImVec2 m(FLT_MAX, FLT_MAX);
    for (ImVec2 c : corners)
        m = ImVec2(std::min(m.x, c.x), std::min(m.y, c.y));
    return m;
}

ImVec2 Triangles::max() const {
    ImVec2 m(-FLT_MAX, -FLT_MAX);
    for (ImVec2 c : corners)
        m = ImVec2(std::max(m.x, c.x), std::max(m.y, c.y));
    return m;
}

// Shared data and font texture come from the current ImGui context, so one must exist first. The
// full-screen clip rectangle keeps what is drawn from being clipped to a smaller area.
ScratchList::ScratchList() : m_list(ImGui::GetDrawListSharedData()) {
    m_list._ResetForNewFrame();
    m_list.PushClipRectFullScreen();
    m_list.PushTextureID(ImGui::GetIO().Fonts->TexID);
}

} // namespace test
