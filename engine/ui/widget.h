#pragma once

// The two kinds of widget every canvas is made of: graphics that draw a rectangle
// (Image, Text) and selectables that take the pointer (Button, Slider, Toggle).
//
// The interface lives in engine::ui. Its widgets are also declared in engine itself under
// their plain names (engine::Text, engine::Image, engine::Button, ...).

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

struct ImDrawList;
struct ImFont;

namespace engine::ui {

/// What drawing a widget needs besides its own frame.
struct DrawContext {
    ImDrawList* list = nullptr;
    ImFont* font = nullptr;
    glm::vec4 tint{1.0f}; ///< the selectable on the same node tints its graphic
};

/// Something a canvas draws: a coloured rectangle, a picture, a line of text.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    /// Whether the rectangle catches the pointer; a caught pointer goes to the nearest
    /// selectable above (or on) this node, or nowhere, never to widgets underneath.
    bool raycast_target = true;

    /// Appends the widget's vertices to the draw list, in the frame the layout gave it.
    virtual void draw(const LayoutFrame& frame, const DrawContext& context) const = 0;
};

/// One pointer as a selectable sees it. `frame` is the widget's frame this frame, or null
/// when the widget was not laid out (a release sent because it was switched off).
struct PointerInfo {
    long long id = 0;
    glm::vec2 position{0.0f};
    const LayoutFrame* frame = nullptr;
};

/// A widget that reacts to pointers. Each pointer that goes down on it is held until it
/// goes up, wherever it is by then, so every press gets exactly one release; switching
/// the widget off releases the pointers it holds at once.
class Selectable : public Component {
public:
    /// A widget that is not interactable still covers what lies under it.
    bool interactable = true;
    glm::vec4 normal_tint{1.0f};
    glm::vec4 pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};

    /// The colour this widget's own graphic is multiplied with now.
    glm::vec4 tint() const;
    bool held() const { return !m_held.empty(); }
    bool holds(long long pointer) const;
    /// Whether a held pointer's moves matter (sliders); others skip the layout they need.
    virtual bool follows_drag() const { return false; }

    // Called by the event system.
    void begin_press(const PointerInfo& p);
    void drag(const PointerInfo& p) { on_pointer_drag(p); }
    /// Ends the press of that pointer; `click` when it went up over this widget.
    void end_press(const PointerInfo& p, bool click);

    void on_disable() override;

protected:
    virtual void on_pointer_down(const PointerInfo&) {}
    virtual void on_pointer_drag(const PointerInfo&) {}
    virtual void on_pointer_up(const PointerInfo&) {}
    virtual void on_pointer_click(const PointerInfo&) {}

private:
    struct Held {
        long long id;
        glm::vec2 position;
    };
    std::vector<Held> m_held;
};

/// Calls each bound operation in turn. An operation that takes a node gets the bound node,
/// or `self` when the binding names none; one whose argument kind matches `value` (a
/// slider's float, a toggle's bool) gets `value`; any other gets its bound argument. The
/// list is copied first, so an operation may change the widget's bindings.
void invoke_calls(std::vector<OpCall> calls, Node* self, const OpArg& value = {});

/// Field codecs for enums written by name in scene files ("horizontal", "middle_center").
/// A type lists its names in a specialisation of EnumNames.
template <class E> struct EnumNames;

template <class E> struct NamedEnumCodec {
    static const char* kind() { return EnumNames<E>::kind; }
    static std::string choices() {
        std::string out;
        for (const auto& [value, name] : EnumNames<E>::list)
            out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        return out;
    }
    /// The entry of EnumNames<E>::list whose name `v` holds, or -1.
    static int index_of(const json& v) {
        constexpr std::size_t count = std::size(EnumNames<E>::list);
        std::array<const char*, count> names{};
        for (std::size_t i = 0; i < count; ++i) names[i] = EnumNames<E>::list[i].second;
        return detail::name_index(v, names.data(), count);
    }
    static void check(const json& v, FieldChecker& c) {
        if (index_of(v) >= 0) return;
        c.error("expected one of " + choices() + ", found " + detail::describe_json(v));
    }
    static void apply(E& out, const json& v, FieldResolver&) {
        if (int i = index_of(v); i >= 0) out = EnumNames<E>::list[i].first;
    }
    static void write(E v, json& out) {
        for (const auto& [value, name] : EnumNames<E>::list) {
            if (value == v) return detail::write_string(out, name);
        }
        detail::write_null(out);
    }
};

/// Describes the fields every graphic has.
template <class T> void describe_graphic(TypeBuilder<T>& type) {
    type.field("color", &T::color).field("raycast_target", &T::raycast_target);
}

/// Describes the fields every selectable has.
template <class T> void describe_selectable(TypeBuilder<T>& type) {
    type.field("interactable", &T::interactable)
        .field("normal_tint", &T::normal_tint)
        .field("pressed_tint", &T::pressed_tint)
        .field("disabled_tint", &T::disabled_tint);
}

/// 0..1 colour to ImGui's packed colour.
unsigned int pack_color(const glm::vec4& c);

} // namespace engine::ui
