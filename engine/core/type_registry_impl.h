#pragma once

// Template parts of type_registry.h: the field codecs and the builders. The codecs see JSON
// only as a forward-declared type: what they do with a value is done by the functions
// declared here and defined in type_registry_codecs.cpp, so no component that includes this
// pulls in the JSON library.

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

/// A short excerpt of `value` for an error message.
std::string describe_json(const json& value);
const TypeInfo* type_named(const char* name);

/// The index of the name `value` holds in `names`, or -1 when it holds none (or no string).
int name_index(const json& value, const char* const* names, std::size_t count);
void write_string(json& out, const char* text);
void write_null(json& out);

/// Lists: the element codecs see one element at a time. Errors of an element carry its
/// index ("[2]: expected an int...").
void check_list(const json& value, FieldChecker& checker, void (*check_element)(const json&, FieldChecker&));
std::size_t list_size(const json& value);
const json& list_element(const json& value, std::size_t index);
/// Makes `out` an empty list.
void start_list(json& out);
/// Appends a null to the list `out` and returns it, for the element's codec to fill.
json& append_element(json& out);

/// Fixed lists of numbers: vectors, and rotations as Euler angles.
void check_numbers(const json& value, FieldChecker& checker, int count);
void read_numbers(const json& value, float* out, int count);
void write_numbers(json& out, const float* values, int count);

/// Components by "/Path#Type", or "/Path" for the node's component of type `wanted`.
void check_component_ref(const json& value, FieldChecker& checker, const char* wanted);
Component* resolve_component_ref(const json& value, FieldResolver& resolver, const char* wanted);
void write_component_ref(const Component* component, json& out);

} // namespace detail

template <> struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(bool& out, const json& v, FieldResolver&);
    static void write(bool v, json& out);
};

template <> struct FieldCodec<int> {
    static const char* kind() { return "int"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(int& out, const json& v, FieldResolver&);
    static void write(int v, json& out);
};

template <> struct FieldCodec<float> {
    static const char* kind() { return "float"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(float& out, const json& v, FieldResolver&);
    static void write(float v, json& out);
};

template <> struct FieldCodec<double> {
    static const char* kind() { return "float"; }
    static void check(const json& v, FieldChecker& c) { FieldCodec<float>::check(v, c); }
    static void apply(double& out, const json& v, FieldResolver&);
    static void write(double v, json& out);
};

/// Enums without names are written as their number.
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "int"; }
    static void check(const json& v, FieldChecker& c) { FieldCodec<int>::check(v, c); }
    static void apply(E& out, const json& v, FieldResolver& r) {
        int number = 0;
        FieldCodec<int>::apply(number, v, r);
        out = static_cast<E>(number);
    }
    static void write(E v, json& out) { FieldCodec<int>::write(static_cast<int>(v), out); }
};

template <> struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(std::string& out, const json& v, FieldResolver&);
    static void write(const std::string& v, json& out);
};

template <int N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static const char* kind() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
    static void check(const json& v, FieldChecker& c) { detail::check_numbers(v, c, N); }
    static void apply(Vec& out, const json& v, FieldResolver&) {
        float numbers[N];
        detail::read_numbers(v, numbers, N);
        for (int i = 0; i < N; ++i) out[i] = numbers[i];
    }
    static void write(const Vec& v, json& out) {
        float numbers[N];
        for (int i = 0; i < N; ++i) numbers[i] = v[i];
        detail::write_numbers(out, numbers, N);
    }
};

/// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<glm::quat> {
    static const char* kind() { return "rotation"; }
    static void check(const json& v, FieldChecker& c) { detail::check_numbers(v, c, 3); }
    static void apply(glm::quat& out, const json& v, FieldResolver&);
    static void write(const glm::quat& q, json& out);
};

/// A node by its path from the file's root ("/Canvas/Pause"), or null.
template <> struct FieldCodec<Ref<Node>> {
    static const char* kind() { return "node"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(Ref<Node>& out, const json& v, FieldResolver& r);
    static void write(const Ref<Node>& v, json& out);
};

/// A component by "/Path#Type", or "/Path" for the node's component of the field's type.
template <class T> struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* kind() { return T::type_name; }
    static void check(const json& v, FieldChecker& c) { detail::check_component_ref(v, c, T::type_name); }
    static void apply(Ref<T>& out, const json& v, FieldResolver& r) {
        out = static_cast<T*>(detail::resolve_component_ref(v, r, T::type_name));
    }
    static void write(const Ref<T>& v, json& out) { detail::write_component_ref(v.get(), out); }
};

template <class E> struct FieldCodec<std::vector<E>> {
    using Inner = FieldCodec<E>;
    static std::string kind_name() { return std::string("list of ") + Inner::kind(); }
    static const char* kind() {
        static const std::string name = kind_name();
        return name.c_str();
    }
    static void check(const json& v, FieldChecker& c) { detail::check_list(v, c, &Inner::check); }
    static void apply(std::vector<E>& out, const json& v, FieldResolver& r) {
        const std::size_t count = detail::list_size(v);
        out.clear();
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            E e{};
            Inner::apply(e, detail::list_element(v, i), r);
            out[i] = std::move(e);
        }
    }
    static void write(const std::vector<E>& v, json& out) {
        detail::start_list(out);
        for (const E& e : v) Inner::write(e, detail::append_element(out));
    }
};

/// {"target": "/Path#Type", "call": "Operation", "arg": value or "self"}
template <> struct FieldCodec<OpCall> {
    static const char* kind() { return "call"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(OpCall& out, const json& v, FieldResolver& r);
    static void write(const OpCall& v, json& out);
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
