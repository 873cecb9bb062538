#pragma once

#include <cstdint>

namespace engine {

/// A generational id: the slot of a live object and the generation it was given. An id
/// outlives its object safely: looking it up afterwards gives nothing.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool operator==(const ObjectId&) const = default;
};

/// Base of everything a waiting piece of work may point at (nodes and components).
/// Construction takes a slot in the object table; destruction frees it and bumps its
/// generation, so every Ref to the object turns empty at once.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return m_id; }

    /// The live object with that id, or nullptr.
    static Object* lookup(ObjectId id);
    /// How many objects are alive (for leak checks in tests).
    static std::uint32_t live_count();

private:
    ObjectId m_id;
};

/// A weak, generational reference to a node or component: never dangles.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_id(object ? object->id() : ObjectId{}) {}

    T* get() const { return static_cast<T*>(Object::lookup(m_id)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return m_id; }
    void reset() { m_id = {}; }

    bool operator==(const Ref& other) const { return m_id == other.m_id; }
    bool operator==(const T* other) const { return get() == other; }

private:
    ObjectId m_id;
};

} // namespace engine
