/*
 * Keeps one table of component types and answers lookups by name. Registration stores little more
 * than a factory and a describe callback; find runs that callback on the first lookup, filling in
 * fields and operations, and finalise does so ahead of time and builds the prototypes too. This
 * lazy work takes no lock, so finalise has to run before other threads read. Calls stored in
 * fields and the Euler conversions of rotation fields also live here.
 */
#include "engine/core/type_registry.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"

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

// The base's dynamic_cast test runs on this type's prototype, so a derived type passes without any
// list of parents.
bool TypeInfo::is_a(const TypeInfo& base) const { return this == &base || base.m_cast_test(prototype()); }

json TypeInfo::defaults() const {
    json out = json::object();
    for (const FieldInfo& f : m_fields) f.read(prototype(), out[f.name]);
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
    // Copied first, because info is moved away in the same emplace call that needs the key.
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
    // A describe body that inherits looks up its base through find, so the base is filled in
    // before its fields are copied. The describing flag keeps a type looked up during its own
    // description from recursing; that lookup gets the half-filled TypeInfo.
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
    // The right factor acts first: roll, then pitch, then yaw, about fixed axes. Degrees (0, 90,
    // 0) turn +Z to +X.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 to_euler_degrees(const glm::quat& rotation) {
    float yaw = 0, pitch = 0, roll = 0;
    // The angles come out in Y, X, Z order and are put back as x, y, z below.
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), yaw, pitch, roll);
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}

} // namespace engine
