/*
 * Turns component fields into JSON and back, and fills the records that describe component types.
 * Each codec has check, which reports a mismatch through a FieldChecker, apply, which stores the
 * value, and write, which does the reverse. check has to pass before apply runs, because apply
 * reads without testing the shape again. Lists hand their elements to the element type's codec,
 * and vectors and rotations share VectorCodec. TypeRegistry::add stores callbacks for a type, and
 * its describe callback works through a TypeBuilder, whose add_field and add_op merge a type's own
 * entries with those copied by inherit.
 */
#pragma once

// Template parts of type_registry.h: the field codecs and the builders.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// A call of a named operation stored in a field: a button's click, a tween's completion.
struct OpCall {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    OpArg arg;             ///< for bool, int, float and string operations
    Ref<Node> node_arg;    ///< for node operations

    /// Calls the operation; nothing happens when the target is gone.
    void invoke() const;
};

/// Euler angles in degrees (yaw about Y, then pitch about X, then roll about Z) to a rotation.
glm::quat euler_degrees(const glm::vec3& degrees);
// One rotation has many sets of angles (a yaw of 0 and of 360, say), so the result need not be the
// angles the rotation was made from.
glm::vec3 to_euler_degrees(const glm::quat& rotation);

namespace detail {

/// Prefixes errors of one element of a list with its index.
class ElementChecker : public FieldChecker {
public:
    // Keeps a reference to the outer checker, so it must not outlive it. Checkers nest with lists:
    // an error in element 2 of element 0 becomes "[2]: ..." here and "[0]: [2]: ..." in the outer
    // one.
    ElementChecker(FieldChecker& outer, std::size_t index) : m_outer(outer), m_index(index) {}
    void error(std::string message) override {
        // Appended, not "[" + ...: GCC 12 warns falsely (-Wrestrict) on that in optimised builds.
        std::string line(1, '[');
        line.append(std::to_string(m_index)).append("]: ").append(message);
        m_outer.error(std::move(line));
    }
    // Path lookups go to the outer checker unchanged; only text given to error() receives the
    // index.
    bool check_node(const std::string& path) override { return m_outer.check_node(path); }
    bool check_component(const std::string& path, const TypeInfo* wanted, const TypeInfo** found) override {
        return m_outer.check_component(path, wanted, found);
    }

private:
    FieldChecker& m_outer;
    std::size_t m_index;
};

std::string describe_json(const json& value);
const TypeInfo* type_named(const char* name);

} // namespace detail

template <> struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static void check(const json& v, FieldChecker& c) {
        if (!v.is_boolean()) c.error("expected a bool, found " + detail::describe_json(v));
    }
    static void apply(bool& out, const json& v, FieldResolver&) { out = v.get<bool>(); }
    static json write(bool v) { return v; }
};

template <> struct FieldCodec<int> {
    static const char* kind() { return "int"; }
    static void check(const json& v, FieldChecker& c) {
        // 3.0 counts as a floating-point number in the JSON library and is refused, even though
        // its value is whole.
        if (!v.is_number_integer()) c.error("expected an int, found " + detail::describe_json(v));
    }
    static void apply(int& out, const json& v, FieldResolver&) { out = v.get<int>(); }
    static json write(int v) { return v; }
};

// Covers float and double alike. Whole numbers pass the check too, so a file may say 2 for 2.0.
template <class F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static const char* kind() { return "float"; }
    static void check(const json& v, FieldChecker& c) {
        if (!v.is_number()) c.error("expected a number, found " + detail::describe_json(v));
    }
    static void apply(F& out, const json& v, FieldResolver&) { out = v.get<F>(); }
    static json write(F v) { return v; }
};

// Enumerators are stored by number, so renumbering an enum changes what existing files mean.
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "int"; }
    static void check(const json& v, FieldChecker& c) { FieldCodec<int>::check(v, c); }
    static void apply(E& out, const json& v, FieldResolver&) { out = static_cast<E>(v.get<int>()); }
    static json write(E v) { return static_cast<int>(v); }
};

template <> struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static void check(const json& v, FieldChecker& c) {
        if (!v.is_string()) c.error("expected a string, found " + detail::describe_json(v));
    }
    static void apply(std::string& out, const json& v, FieldResolver&) { out = v.get<std::string>(); }
    static json write(const std::string& v) { return v; }
};

// N is the count of numbers in the file, not the size of the C++ type: a quaternion has four
// components but goes through VectorCodec<3> as angles.
template <int N> struct VectorCodec {
    static void check(const json& v, FieldChecker& c) {
        bool ok = v.is_array() && v.size() == N;
        // The ok test comes first in the loop condition, so a value that is no list, or has the
        // wrong length, is never indexed, and the loop ends at the first element that is not a
        // number.
        for (std::size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_number();
        if (!ok) c.error("expected a list of " + std::to_string(N) + " numbers, found " + detail::describe_json(v));
    }
    template <class Vec> static void apply(Vec& out, const json& v) {
        // Reads exactly N elements without looking at the length; a shorter list would be read
        // past its end, which is what check rules out.
        for (int i = 0; i < N; ++i) out[i] = v[i].get<float>();
    }
    template <class Vec> static json write(const Vec& v) {
        json out = json::array();
        for (int i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
};

template <int N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static const char* kind() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
    static void check(const json& v, FieldChecker& c) { VectorCodec<N>::check(v, c); }
    static void apply(Vec& out, const json& v, FieldResolver&) { VectorCodec<N>::apply(out, v); }
    static json write(const Vec& v) { return VectorCodec<N>::write(v); }
};

/// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<glm::quat> {
    static const char* kind() { return "rotation"; }
    static void check(const json& v, FieldChecker& c) { VectorCodec<3>::check(v, c); }
    static void apply(glm::quat& out, const json& v, FieldResolver&) {
        // The three numbers are angles, so they go through a vec3 first and are converted in one
        // step; copying them into the quaternion would give a different rotation.
        glm::vec3 e;
        VectorCodec<3>::apply(e, v);
        out = euler_degrees(e);
    }
    static json write(const glm::quat& q) { return VectorCodec<3>::write(to_euler_degrees(q)); }
};

/// A node by its path from the file's root ("/Canvas/Pause"), or null.
template <> struct FieldCodec<Ref<Node>> {
    static const char* kind() { return "node"; }
    static void check(const json& v, FieldChecker& c) {
        // Null is a valid value and means no node, so it passes without a lookup.
        if (v.is_null()) return;
        if (!v.is_string()) return c.error("expected a node path, found " + detail::describe_json(v));
        c.check_node(v.get<std::string>());
    }
    static void apply(Ref<Node>& out, const json& v, FieldResolver& r) {
        out = v.is_null() ? nullptr : r.node(v.get<std::string>());
    }
    static json write(const Ref<Node>& v);
};

/// A component by "/Path#Type", or "/Path" for the node's component of the field's type.
template <class T> struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* kind() { return T::type_name; }
    static void check(const json& v, FieldChecker& c) {
        if (v.is_null()) return;
        if (!v.is_string()) return c.error("expected a component path, found " + detail::describe_json(v));
        // The last argument is null because the field's type already fixes the component type, and
        // the type found is of no interest here.
        c.check_component(v.get<std::string>(), detail::type_named(T::type_name), nullptr);
    }
    // The static_cast does no test at run time. It relies on the resolver honouring the type
    // passed to it and returning a T or null.
    static void apply(Ref<T>& out, const json& v, FieldResolver& r) {
        out = v.is_null() ? nullptr
                          : static_cast<T*>(r.component(v.get<std::string>(), detail::type_named(T::type_name)));
    }
    static json write(const Ref<T>& v);
};

template <class E> struct FieldCodec<std::vector<E>> {
    using Inner = FieldCodec<E>;
    static std::string kind_name() { return std::string("list of ") + Inner::kind(); }
    // The caller gets a bare pointer, so the text lives in a static string, one for each element
    // type. A vector of floats gives "list of float", and a vector of those gives "list of list of
    // float".
    static const char* kind() {
        static const std::string name = kind_name();
        return name.c_str();
    }
    static void check(const json& v, FieldChecker& c) {
        if (!v.is_array()) return c.error("expected a list, found " + detail::describe_json(v));
        // Goes on after a bad element, so one pass reports the errors of the whole list. An empty
        // list passes.
        for (std::size_t i = 0; i < v.size(); ++i) {
            detail::ElementChecker element(c, i);
            Inner::check(v[i], element);
        }
    }
    static void apply(std::vector<E>& out, const json& v, FieldResolver& r) {
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Decoded into a local first, because std::vector<bool> has no real bool elements that
            // could bind to the bool& of the codec's apply.
            E e{};
            Inner::apply(e, v[i], r);
            out[i] = std::move(e);
        }
    }
    static json write(const std::vector<E>& v) {
        json out = json::array();
        for (const E& e : v) out.push_back(Inner::write(e));
        return out;
    }
};

/// {"target": "/Path#Type", "call": "Operation", "arg": value or "self"}
template <> struct FieldCodec<OpCall> {
    static const char* kind() { return "call"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(OpCall& out, const json& v, FieldResolver& r);
    static json write(const OpCall& v);
};

// Copies the base's fields and operations into T's record. Call it before adding T's own: a later
// field or operation of the same name then replaces the inherited one, whereas a base field added
// afterwards would replace T's. If the base is not registered yet, nothing is inherited and no
// error is raised.
template <class T> template <class B> TypeBuilder<T>& TypeBuilder<T>::inherit() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = TypeRegistry::find(B::type_name);
    if (base) {
        for (const FieldInfo& f : base->fields()) add_field(f);
        for (const OpInfo& o : base->ops()) m_info.m_ops.push_back(o);
    }
    return *this;
}

// Keeps field names unique. A repeated name takes over the old entry's place: with inherited
// fields a and b, adding a again leaves the order a, b, with the new a in front.
template <class T> void TypeBuilder<T>::add_field(FieldInfo f) {
    for (FieldInfo& existing : m_info.m_fields) {
        if (existing.name == f.name) {
            existing = std::move(f);
            return;
        }
    }
    m_info.m_fields.push_back(std::move(f));
}

template <class T> template <class F> TypeBuilder<T>& TypeBuilder<T>::add_op(const char* name, ArgKind kind, F call) {
    OpInfo o;
    o.name = name;
    o.arg = kind;
    // The cast is unchecked, so the component passed in must be a T. An operation inherited from a
    // base casts to that base, which holds for a T as well.
    o.invoke = [call](Component& c, const OpArg& a) {
        T& self = static_cast<T&>(c);
        // decltype only looks at the return type and does not run the call. A call that returns a
        // Routine has it started on the component; other results are dropped.
        if constexpr (std::is_same_v<decltype(call(self, a)), Routine>) {
            start_routine_on(c, call(self, a));
        } else {
            call(self, a);
        }
    };
    // As with fields, a repeated name replaces the earlier operation in place, so a type can
    // redefine what it inherited.
    for (OpInfo& existing : m_info.m_ops) {
        if (existing.name == o.name) {
            existing = std::move(o);
            return *this;
        }
    }
    m_info.m_ops.push_back(std::move(o));
    return *this;
}

template <class T> bool TypeRegistry::add(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->m_name = name;
    info->m_factory = [] { return std::unique_ptr<Component>(new T()); };
    info->m_hooks = T::declared_hooks();
    // True for classes derived from T too, not just for T itself.
    info->m_cast_test = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    // The description is stored, not run here. An inherit() inside it finds its base only if that
    // base is registered by the time the callback runs, so what counts is that moment and not the
    // order of the add calls.
    info->m_describe = [describe](TypeInfo& self) {
        TypeBuilder<T> builder(self);
        describe(builder);
    };
    add_info(std::move(info));
    return true;
}

} // namespace engine
