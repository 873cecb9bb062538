#include "engine/core/object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out, so a default ObjectId finds nothing.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};

// Never torn down: objects held by other statics (the registry's prototypes) are
// destroyed after this file's statics would be, and must still find their slot.
ObjectTable& table() {
    static ObjectTable* t = new ObjectTable;
    return *t;
}

} // namespace

Object::Object() {
    ObjectTable& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    m_id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = t.slots[m_id.index];
    assert(slot.object == this);
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(m_id.index);
    --t.live;
}

Object* Object::lookup(ObjectId id) {
    const ObjectTable& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t Object::live_count() { return table().live; }

} // namespace engine
