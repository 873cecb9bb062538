#include "engine/core/type_registry.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/json_limits.h"

namespace engine {

const char* to_string(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Node: return "node";
    }
    return "?";
}

// ---- TypeInfo -------------------------------------------------------------------------

TypeInfo::TypeInfo() = default;
TypeInfo::~TypeInfo() = default;

std::unique_ptr<Component> TypeInfo::create() const { return m_factory(); }

const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const FieldInfo& f : m_fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view name) const {
    for (const OpInfo& o : m_ops) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

const Component& TypeInfo::prototype() const {
    if (!m_prototype) m_prototype = m_factory();
    return *m_prototype;
}

bool TypeInfo::is_a(const TypeInfo& base) const { return this == &base || base.m_cast_test(prototype()); }

json TypeInfo::defaults() const {
    json out = json::object();
    for (const FieldInfo& f : m_fields) out[f.name] = f.read(prototype());
    return out;
}

// ---- TypeRegistry ---------------------------------------------------------------------

std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& TypeRegistry::table() {
    // Never torn down: the prototypes it holds are components of every module, and
    // their destructors may reach statics of those modules that are already gone at exit.
    static auto* t = new std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>;
    return *t;
}

void TypeRegistry::add_info(std::unique_ptr<TypeInfo> info) {
    auto& t = table();
    std::string name = info->m_name;
    // Two types under one name would make scene files ambiguous: a build mistake.
    if (t.count(name)) {
        Log::error("component type \"" + name + "\" is registered twice");
        return;
    }
    t.emplace(std::move(name), std::move(info));
}

namespace {

void describe(TypeInfo& info, const std::function<void(TypeInfo&)>& how, bool& described, bool& describing) {
    if (described || describing) return;
    describing = true;
    how(info);
    describing = false;
    described = true;
}

} // namespace

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    if (it == t.end()) return nullptr;
    TypeInfo& info = *it->second;
    describe(info, info.m_describe, info.m_described, info.m_describing);
    return &info;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : table()) out.push_back(find(name));
    return out;
}

void TypeRegistry::finalise() {
    for (auto& [name, info] : table()) {
        find(name);
        info->prototype();
    }
}

// ---- Codecs ---------------------------------------------------------------------------

namespace detail {

std::string describe_json(const json& value) { return json_excerpt(value, 40); }

const TypeInfo* type_named(const char* name) { return TypeRegistry::find(name); }

} // namespace detail

json FieldCodec<Ref<Node>>::write(const Ref<Node>& v) {
    if (!v) return nullptr;
    return v->path();
}

void FieldCodec<OpCall>::check(const json& v, FieldChecker& c) {
    if (!v.is_object() || !v.contains("target") || !v.contains("call") || !v["target"].is_string() ||
        !v["call"].is_string())
        return c.error("expected {\"target\": \"/Path#Type\", \"call\": \"Operation\"}, found " +
                       detail::describe_json(v));
    for (auto& [key, value] : v.items()) {
        if (key != "target" && key != "call" && key != "arg") return c.error("unknown key \"" + key + "\" in a call");
    }
    const TypeInfo* type = nullptr;
    std::string target = v["target"].get<std::string>();
    if (!c.check_component(target, nullptr, &type)) return;
    std::string name = v["call"].get<std::string>();
    const OpInfo* op = type->op(name);
    if (!op) return c.error(type->name() + " has no operation \"" + name + "\"");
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
    out = OpCall{};
    Component* target = r.component(v["target"].get<std::string>(), nullptr);
    if (!target) return;
    out.target = target;
    out.op = target->type().op(v["call"].get<std::string>());
    if (!out.op) return;
    const json arg = v.contains("arg") ? v["arg"] : json();
    switch (out.op->arg) {
    case ArgKind::None: break;
    case ArgKind::Bool: out.arg = arg.get<bool>(); break;
    case ArgKind::Int: out.arg = arg.get<int>(); break;
    case ArgKind::Float: out.arg = arg.get<float>(); break;
    case ArgKind::String: out.arg = arg.get<std::string>(); break;
    case ArgKind::Node: {
        std::string path = arg.get<std::string>();
        out.node_arg = path == "self" ? r.self() : r.node(path);
        break;
    }
    }
}

json FieldCodec<OpCall>::write(const OpCall& v) {
    json out = json::object();
    Component* target = v.target.get();
    out["target"] = target ? json(target->node().path() + "#" + target->type().name()) : json();
    out["call"] = v.op ? v.op->name : "";
    return out;
}

void OpCall::invoke() const {
    Component* c = target.get();
    if (!c || !op) return;
    if (op->arg == ArgKind::Node) {
        op->invoke(*c, OpArg{node_arg.get()});
    } else {
        op->invoke(*c, arg);
    }
}

// ---- Rotations ------------------------------------------------------------------------

glm::quat euler_degrees(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 to_euler_degrees(const glm::quat& rotation) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), yaw, pitch, roll);
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}

} // namespace engine
