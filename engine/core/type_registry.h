#pragma once

// The one description of every component type: its name as written in scene files, a
// factory, its fields (name, kind, how to read and check a value) and its operations
// (name, argument kind, how to call). Scene loading, delayed calls by name, UI bindings
// and completion calls all go through it.
//
// A component type describes itself once, in its .cpp file:
//
//     BUSWAY_REGISTER(Spinner) {
//         type.field("speed", &Spinner::speed).op("Reverse", &Spinner::Reverse);
//     }

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"

namespace engine {

class Component;
class Node;
class TypeInfo;
class Routine;

using json = nlohmann::json;

/// The hooks the scene calls on every live component each frame or physics step. A type's
/// hook mask has bit `1 << phase` set when the type declares that hook, so the scene walks
/// only the components that do something in it.
enum class HookPhase : std::uint8_t { PhysicsStep, Frame, LateFrame, IkPass, Gui };
inline constexpr std::size_t hook_phase_count = 5;
inline constexpr std::uint32_t every_hook = (1u << hook_phase_count) - 1;

/// The mask bit of `phase` when `Declared` (the type of `&T::on_x`) is a member of a class
/// below Component, i.e. when T or a base between T and Component declares the hook.
template <class Declared> constexpr std::uint32_t hook_bit_if_declared(HookPhase phase) {
    return std::is_same_v<Declared, void (Component::*)()> ? 0u : 1u << static_cast<unsigned>(phase);
}

/// The kinds of argument an operation can take.
enum class ArgKind { None, Bool, Int, Float, String, Node };
const char* to_string(ArgKind kind);

/// A value passed to an operation. A node argument is only valid for the call.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Node*>;

/// One named operation of a component type.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> invoke;
};

/// What a field value may refer to while a file is checked: the loader answers.
class FieldChecker {
public:
    virtual ~FieldChecker() = default;
    /// Records an error about the field being checked (the loader adds file, node and field).
    virtual void error(std::string message) = 0;
    /// True when `path` names a node; records the error otherwise.
    virtual bool check_node(const std::string& path) = 0;
    /// True when `path` ("/A/B#Type", or "/A/B" to take `wanted`) names a component that is
    /// a `wanted` (any component when null); returns the type found through `found`.
    virtual bool check_component(const std::string& path, const TypeInfo* wanted, const TypeInfo** found) = 0;
};

/// What a field value refers to once the nodes exist.
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    virtual Node* node(const std::string& path) = 0;
    virtual Component* component(const std::string& path, const TypeInfo* wanted) = 0;
    /// The node that carries the component whose field is being set.
    virtual Node* self() = 0;
};

/// Reading, checking and writing one C++ value type as JSON. Specialised in
/// type_registry_impl.h for the kinds fields may have. A codec has
///     static const char* kind();
///     static void check(const json& value, FieldChecker& checker);
///     static void apply(V& out, const json& value, FieldResolver& resolver);
///     static void write(const V& value, json& out);
/// Codec bodies that touch JSON live in .cpp files, so a header that declares a codec (and
/// every component that includes it) needs only the JSON forward declarations.
template <class V, class Enable = void> struct FieldCodec;

/// One field of a component type.
struct FieldInfo {
    std::string name;
    std::string kind; ///< as shown in errors: "float", "node", "list of int", ...
    std::function<void(const json&, FieldChecker&)> check;
    std::function<void(Component&, const json&, FieldResolver&)> apply;
    /// Writes the field's value into `out`.
    std::function<void(const Component&, json&)> read;
};

/// A component type as the registry knows it.
class TypeInfo {
public:
    TypeInfo();
    ~TypeInfo();

    const std::string& name() const { return m_name; }
    /// A new component of this type, with its defaults.
    std::unique_ptr<Component> create() const;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<OpInfo>& ops() const { return m_ops; }
    /// True when components of this type are `base` (the type itself or derived from it).
    bool is_a(const TypeInfo& base) const;
    /// Which per-frame hooks the type declares (bits of HookPhase); every hook when unknown.
    std::uint32_t hooks() const { return m_hooks; }
    /// A component made by the factory, for defaults and type tests; never in a scene.
    const Component& prototype() const;
    /// The default value of each field, as JSON.
    json defaults() const;

private:
    friend class TypeRegistry;
    template <class T> friend class TypeBuilder;

    std::string m_name;
    std::function<std::unique_ptr<Component>()> m_factory;
    std::function<bool(const Component&)> m_cast_test; ///< is a component of this type
    std::function<void(TypeInfo&)> m_describe;
    std::vector<FieldInfo> m_fields;
    std::vector<OpInfo> m_ops;
    mutable std::unique_ptr<Component> m_prototype;
    std::uint32_t m_hooks = every_hook;
    bool m_described = false;
    bool m_describing = false;
};

/// Fills in a TypeInfo for component type T.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    /// Takes over the fields and operations of a registered base type.
    template <class B> TypeBuilder& inherit();

    template <class V, class C> TypeBuilder& field(const char* name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = name;
        f.kind = Codec::kind();
        f.check = [](const json& value, FieldChecker& checker) { Codec::check(value, checker); };
        f.apply = [member](Component& c, const json& value, FieldResolver& resolver) {
            Codec::apply(static_cast<T&>(c).*member, value, resolver);
        };
        f.read = [member](const Component& c, json& out) { Codec::write(static_cast<const T&>(c).*member, out); };
        add_field(std::move(f));
        return *this;
    }

    template <class R, class C> TypeBuilder& op(const char* name, R (C::*fn)()) {
        return add_op(name, ArgKind::None, [fn](T& c, const OpArg&) { return (c.*fn)(); });
    }
    template <class R, class C, class A> TypeBuilder& op(const char* name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        return add_op(name, arg_kind<Arg>(), [fn](T& c, const OpArg& a) { return (c.*fn)(arg_value<Arg>(a)); });
    }

private:
    template <class Arg> static constexpr ArgKind arg_kind() {
        if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<Arg, Node*>) return ArgKind::Node;
        else static_assert(sizeof(Arg) == 0, "an operation takes no argument, or a bool, int, float, string or Node*");
    }
    template <class Arg> static Arg arg_value(const OpArg& a) {
        if constexpr (std::is_same_v<Arg, Node*>) {
            auto* p = std::get_if<Node*>(&a);
            return p ? *p : nullptr;
        } else {
            auto* p = std::get_if<Arg>(&a);
            return p ? *p : Arg{};
        }
    }
    template <class F> TypeBuilder& add_op(const char* name, ArgKind kind, F call);
    void add_field(FieldInfo f);

    TypeInfo& m_info;
};

/// Starts a routine returned by an operation on its component (see component.h).
void start_routine_on(Component& c, Routine routine);

/// The table of all component types.
class TypeRegistry {
public:
    /// Records type T under `name`; `describe` fills in its fields and operations the first
    /// time the registry is used (after every static initialiser has run).
    template <class T> static bool add(const char* name, void (*describe)(TypeBuilder<T>&));

    /// The type of that name, or nullptr.
    static const TypeInfo* find(std::string_view name);
    /// Every type, by name.
    static std::vector<const TypeInfo*> all();
    /// Builds every description now; call once on the main thread before other threads read.
    static void finalise();

private:
    static void add_info(std::unique_ptr<TypeInfo> info);
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& table();
};

} // namespace engine

#include "engine/core/type_registry_impl.h"

/// Declares the type description hook inside a component class. The per-frame hooks the
/// class declares are read here, in the class, so its own private hooks count; a hook it
/// inherits from a base between it and Component must be protected or public there.
#define BUSWAY_COMPONENT(T)                                                                                  \
public:                                                                                                      \
    static constexpr const char* type_name = #T;                                                             \
    const ::engine::TypeInfo& type() const override;                                                         \
    /* Inside the class, so hooks declared private still count. */                                           \
    static constexpr ::std::uint32_t declared_hooks() {                                                      \
        using ::engine::HookPhase;                                                                           \
        using ::engine::hook_bit_if_declared;                                                                \
        return hook_bit_if_declared<decltype(&T::on_physics_step)>(HookPhase::PhysicsStep) |                 \
               hook_bit_if_declared<decltype(&T::on_frame)>(HookPhase::Frame) |                              \
               hook_bit_if_declared<decltype(&T::on_late_frame)>(HookPhase::LateFrame) |                     \
               hook_bit_if_declared<decltype(&T::on_ik_pass)>(HookPhase::IkPass) |                           \
               hook_bit_if_declared<decltype(&T::on_gui)>(HookPhase::Gui);                                   \
    }                                                                                                        \
                                                                                                             \
private:

/// Registers component type T (in the namespace of T) and opens the body that describes it;
/// the body sees `type`, a TypeBuilder<T>.
#define BUSWAY_REGISTER(T)                                                                                   \
    static void busway_describe_##T(::engine::TypeBuilder<T>& type);                                         \
    [[maybe_unused]] static const bool busway_registered_##T = ::engine::TypeRegistry::add<T>(#T, &busway_describe_##T); \
    const ::engine::TypeInfo& T::type() const {                                                              \
        static const ::engine::TypeInfo* info = ::engine::TypeRegistry::find(#T);                            \
        return *info;                                                                                        \
    }                                                                                                        \
    static void busway_describe_##T([[maybe_unused]] ::engine::TypeBuilder<T>& type)
