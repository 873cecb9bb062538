#pragma once

#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"
#include "support/engine_fixture.h"

namespace test {

/// The far end of widget bindings: journals every call as "<op>" or "<op>:<arg>".
class UiProbe : public engine::Component {
    BUSWAY_COMPONENT(UiProbe)
public:
    static std::vector<std::string>& journal();

    void Plain() { journal().push_back("Plain"); }
    void Pressed(engine::Node* n) { journal().push_back("Pressed:" + (n ? n->name() : std::string("null"))); }
    void Released(engine::Node* n) {
        journal().push_back("Released:" + (n ? n->name() : std::string("null")));
    }
    void Clicked(engine::Node* n) { journal().push_back("Clicked:" + (n ? n->name() : std::string("null"))); }
    void Amount(float v) { journal().push_back("Amount:" + std::to_string(v)); }
    void Switch(bool on) { journal().push_back(std::string("Switch:") + (on ? "on" : "off")); }
    /// Moves a widget 400 reference pixels up the screen.
    void Shift(engine::Node* n);
    void Hide(engine::Node* n) {
        journal().push_back("Hide:" + n->name());
        n->set_active(false);
    }
};

/// A binding of `op` on `probe` (no bound argument).
engine::OpCall bind(UiProbe* probe, const char* op);

/// An engine with the UI subsystem on a 1280x720 screen, and builders for small canvases.
class UiTest : public EngineTest {
protected:
    void SetUp() override;

    engine::ui::UiSubsystem& ui() { return *m_ui; }
    engine::ui::EventSystem& events() { return m_ui->events(); }
    UiProbe* probe() { return m_probe; }

    engine::Node* add_canvas(const std::string& name, int sort_order = 0);
    /// A node under `parent` with its top-left corner at `pos` (reference pixels).
    engine::Node* add_node(engine::Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size);
    /// An image and a button whose press, release and click journal the button's name.
    engine::ui::Button* add_button(engine::Node* parent, const std::string& name, glm::vec2 pos,
                                   glm::vec2 size);

private:
    engine::ui::UiSubsystem* m_ui = nullptr;
    UiProbe* m_probe = nullptr;
};

/// The triangles a draw list holds, in screen pixels.
struct Triangles {
    std::vector<ImVec2> corners; ///< three per triangle

    static Triangles of(const ImDrawList& list, unsigned first_index = 0);
    float area() const;
    ImVec2 centroid() const; ///< area-weighted
    ImVec2 min() const;
    ImVec2 max() const;
};

/// A draw list of its own, to draw one widget into.
class ScratchList {
public:
    ScratchList();
    ImDrawList& list() { return m_list; }

private:
    ImDrawList m_list;
};

} // namespace test
