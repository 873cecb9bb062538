// The bodies of the field codecs: everything that reads, checks or writes a field's JSON.
// Kept here so the headers that declare codecs see JSON only as a forward-declared type.

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/json_limits.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

/// Prefixes errors of one element of a list with its index.
class ElementChecker : public FieldChecker {
public:
    ElementChecker(FieldChecker& outer, std::size_t index) : m_outer(outer), m_index(index) {}
    // Nested lists add their indices from the inside out: element 2 of element 1 reports "[1]:
    // [2]: ...".
    void error(std::string message) override {
        // Appended, not "[" + ...: GCC 12 warns falsely (-Wrestrict) on that in optimised builds.
        std::string line(1, '[');
        line.append(std::to_string(m_index)).append("]: ").append(message);
        m_outer.error(std::move(line));
    }
    bool check_node(const std::string& path) override { return m_outer.check_node(path); }
    bool check_component(const std::string& path, const TypeInfo* wanted, const TypeInfo** found) override {
        return m_outer.check_component(path, wanted, found);
    }

private:
    FieldChecker& m_outer;
    std::size_t m_index;
};

} // namespace

// ---- Helpers the codec templates are written over -------------------------------------

namespace detail {

std::string describe_json(const json& value) { return json_excerpt(value, 40); }

const TypeInfo* type_named(const char* name) { return TypeRegistry::find(name); }

// The match is exact and case-sensitive. With names {"Left", "Right"}, "Right" gives 1 and "right"
// gives -1, so callers must test for -1 before using the result as an index.
int name_index(const json& value, const char* const* names, std::size_t count) {
    if (!value.is_string()) return -1;
    const std::string& text = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < count; ++i) {
        if (text == names[i]) return static_cast<int>(i);
    }
    return -1;
}

void write_string(json& out, const char* text) { out = text; }

void write_null(json& out) { out = nullptr; }

// A value that is no array gives one error and stops; otherwise the loop goes on past bad
// elements, so one pass can report several.
void check_list(const json& value, FieldChecker& checker, void (*check_element)(const json&, FieldChecker&)) {
    if (!value.is_array()) return checker.error("expected a list, found " + describe_json(value));
    for (std::size_t i = 0; i < value.size(); ++i) {
        ElementChecker element(checker, i);
        check_element(value[i], element);
    }
}

std::size_t list_size(const json& value) { return value.size(); }

// There is no range check here: index must stay below list_size, as the vector codec's loop does.
const json& list_element(const json& value, std::size_t index) { return value[index]; }

// Set explicitly so that an empty vector is written as [] and not left as null.
void start_list(json& out) { out = json::array(); }

json& append_element(json& out) {
    // The returned reference holds only until the next append, which may move the elements, so the
    // codec fills each one before adding another.
    out.push_back(nullptr);
    return out.back();
}

void check_numbers(const json& value, FieldChecker& checker, int count) {
    bool ok = value.is_array() && value.size() == static_cast<std::size_t>(count);
    // Integers count as numbers, so [1, 2.5, 3] passes for a count of 3. [1, 2] already failed on
    // its size, and [1, "a", 3] stops at index 1; either way there is one error for the whole
    // value.
    for (std::size_t i = 0; ok && i < value.size(); ++i) ok = value[i].is_number();
    if (!ok)
        checker.error("expected a list of " + std::to_string(count) + " numbers, found " + describe_json(value));
}

// Relies on check_numbers having passed with the same count, since neither size nor kind is tested
// again. The caller provides room for count floats.
void read_numbers(const json& value, float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = value[static_cast<std::size_t>(i)].get<float>();
}

void write_numbers(json& out, const float* values, int count) {
    out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
}

void check_component_ref(const json& value, FieldChecker& checker, const char* wanted) {
    // Null is a valid value and means that the field refers to nothing.
    if (value.is_null()) return;
    if (!value.is_string()) return checker.error("expected a component path, found " + describe_json(value));
    checker.check_component(value.get<std::string>(), type_named(wanted), nullptr);
}

// The codec of Ref<T> casts the result to T without a test, so the resolver has to return either
// null or a component that is a `wanted`.
Component* resolve_component_ref(const json& value, FieldResolver& resolver, const char* wanted) {
    if (value.is_null()) return nullptr;
    return resolver.component(value.get<std::string>(), type_named(wanted));
}

void write_component_ref(const Component* component, json& out) {
    if (!component) {
        out = nullptr;
        return;
    }
    // Uses the component's actual type, not the field's declared one, so a derived component keeps
    // its own name in the path.
    out = component->node().path() + "#" + component->type().name();
}

} // namespace detail

// ---- Plain values ---------------------------------------------------------------------

void FieldCodec<bool>::check(const json& v, FieldChecker& c) {
    if (!v.is_boolean()) c.error("expected a bool, found " + detail::describe_json(v));
}
// Here and in the codecs below, apply expects a value that passed check; the JSON library throws
// when the kind does not fit.
void FieldCodec<bool>::apply(bool& out, const json& v, FieldResolver&) { out = v.get<bool>(); }
void FieldCodec<bool>::write(bool v, json& out) { out = v; }

void FieldCodec<int>::check(const json& v, FieldChecker& c) {
    // A number written with a fraction part, such as 3.0, is parsed as a float and refused here.
    if (!v.is_number_integer()) c.error("expected an int, found " + detail::describe_json(v));
}
void FieldCodec<int>::apply(int& out, const json& v, FieldResolver&) { out = v.get<int>(); }
void FieldCodec<int>::write(int v, json& out) { out = v; }

void FieldCodec<float>::check(const json& v, FieldChecker& c) {
    // Both 2 and 2.5 are accepted, so whole values need no decimal point in the file.
    if (!v.is_number()) c.error("expected a number, found " + detail::describe_json(v));
}
void FieldCodec<float>::apply(float& out, const json& v, FieldResolver&) { out = v.get<float>(); }
void FieldCodec<float>::write(float v, json& out) { out = v; }

void FieldCodec<double>::apply(double& out, const json& v, FieldResolver&) { out = v.get<double>(); }
void FieldCodec<double>::write(double v, json& out) { out = v; }

void FieldCodec<std::string>::check(const json& v, FieldChecker& c) {
    if (!v.is_string()) c.error("expected a string, found " + detail::describe_json(v));
}
void FieldCodec<std::string>::apply(std::string& out, const json& v, FieldResolver&) { out = v.get<std::string>(); }
void FieldCodec<std::string>::write(const std::string& v, json& out) { out = v; }

void FieldCodec<glm::quat>::apply(glm::quat& out, const json& v, FieldResolver&) {
    glm::vec3 e;
    // The list order is x, y, z, that is pitch, yaw, roll: [10, 90, 0] pitches by 10 and yaws by
    // 90 degrees.
    detail::read_numbers(v, &e[0], 3);
    out = euler_degrees(e);
}
void FieldCodec<glm::quat>::write(const glm::quat& q, json& out) {
    // The angles may differ from those loaded while the rotation is the same: a yaw of 270 comes
    // back as about -90.
    const glm::vec3 e = to_euler_degrees(q);
    detail::write_numbers(out, &e[0], 3);
}

// ---- References -----------------------------------------------------------------------

void FieldCodec<Ref<Node>>::check(const json& v, FieldChecker& c) {
    if (v.is_null()) return;
    if (!v.is_string()) return c.error("expected a node path, found " + detail::describe_json(v));
    c.check_node(v.get<std::string>());
}

void FieldCodec<Ref<Node>>::apply(Ref<Node>& out, const json& v, FieldResolver& r) {
    out = v.is_null() ? nullptr : r.node(v.get<std::string>());
}

void FieldCodec<Ref<Node>>::write(const Ref<Node>& v, json& out) {
    if (!v) {
        out = nullptr;
        return;
    }
    out = v->path();
}

// ---- Calls ----------------------------------------------------------------------------

void FieldCodec<OpCall>::check(const json& v, FieldChecker& c) {
    // The contains tests come first because reading a missing key from a const JSON object is
    // undefined.
    if (!v.is_object() || !v.contains("target") || !v.contains("call") || !v["target"].is_string() ||
        !v["call"].is_string())
        return c.error("expected {\"target\": \"/Path#Type\", \"call\": \"Operation\"}, found " +
                       detail::describe_json(v));
    // Catches misspelt keys: "args" is reported by name and not silently dropped.
    for (auto& [key, value] : v.items()) {
        if (key != "target" && key != "call" && key != "arg") return c.error("unknown key \"" + key + "\" in a call");
    }
    const TypeInfo* type = nullptr;
    std::string target = v["target"].get<std::string>();
    // Any component type will do as target. The type found decides which operations and argument
    // kinds are allowed below, so nothing more can be checked when this fails.
    if (!c.check_component(target, nullptr, &type)) return;
    std::string name = v["call"].get<std::string>();
    const OpInfo* op = type->op(name);
    if (!op) return c.error(type->name() + " has no operation \"" + name + "\"");
    // A missing "arg" and an explicit null are treated alike: right for an operation without
    // argument, wrong for the other kinds.
    const json arg = v.contains("arg") ? v["arg"] : json();
    bool ok = true;
    switch (op->arg) {
    case ArgKind::None: ok = arg.is_null(); break;
    case ArgKind::Bool: ok = arg.is_boolean(); break;
    case ArgKind::Int: ok = arg.is_number_integer(); break;
    case ArgKind::Float: ok = arg.is_number(); break;
    case ArgKind::String: ok = arg.is_string(); break;
    case ArgKind::Node:
        ok = arg.is_string();
        // "self" needs no lookup. For another path check_node records its own error, so returning
        // here avoids a second one; a value that is no string falls through to the message below.
        if (ok && arg.get<std::string>() != "self") return void(c.check_node(arg.get<std::string>()));
        break;
    }
    if (!ok)
        c.error(type->name() + "." + name + " takes " +
                (op->arg == ArgKind::None ? std::string("no argument")
                                          : std::string("a ") + to_string(op->arg) +
                                                (op->arg == ArgKind::Node ? " (a path or \"self\")" : "")) +
                ", found " + detail::describe_json(arg));
}

void FieldCodec<OpCall>::apply(OpCall& out, const json& v, FieldResolver& r) {
    // Cleared first, so an early return cannot leave the old operation paired with a new target.
    out = OpCall{};
    Component* target = r.component(v["target"].get<std::string>(), nullptr);
    if (!target) return;
    out.target = target;
    // Points into the operation list of the registered type. That stays valid because the list is
    // filled once, before find returns the type, and the table is never torn down.
    out.op = target->type().op(v["call"].get<std::string>());
    if (!out.op) return;
    const json arg = v.contains("arg") ? v["arg"] : json();
    // The alternative stored must match the operation's kind exactly, because arg_value falls back
    // to a default otherwise. For a float operation the JSON value 3 is stored as 3.0f; stored as
    // an int it would arrive as 0.
    switch (out.op->arg) {
    case ArgKind::None: break;
    case ArgKind::Bool: out.arg = arg.get<bool>(); break;
    case ArgKind::Int: out.arg = arg.get<int>(); break;
    case ArgKind::Float: out.arg = arg.get<float>(); break;
    case ArgKind::String: out.arg = arg.get<std::string>(); break;
    case ArgKind::Node: {
        std::string path = arg.get<std::string>();
        // Kept as a Ref outside arg, since a raw node pointer is only good for one call; invoke
        // fetches it anew each time. "self" is the node carrying the component that owns this
        // field.
        out.node_arg = path == "self" ? r.self() : r.node(path);
        break;
    }
    }
}

void FieldCodec<OpCall>::write(const OpCall& v, json& out) {
    out = json::object();
    detail::write_component_ref(v.target.get(), out["target"]);
    // A call that was never filled in has no operation, so its name is written as an empty string
    // beside a null target.
    out["call"] = v.op ? v.op->name : "";
}

} // namespace engine
