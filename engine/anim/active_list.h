#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/object.h"

namespace engine {

/// The enabled components of one kind that the animation subsystem visits each frame, in
/// the order they were enabled. Components join in on_enable and leave in on_disable; the
/// list holds handles, so one destroyed in between is skipped, never touched.
template <class T> class ActiveList {
public:
    static void add(T* c) { items().emplace_back(c); }
    static void remove(T* c) {
        auto& v = items();
        v.erase(std::remove_if(v.begin(), v.end(), [c](const Ref<T>& r) { return r.id() == c->id() || !r; }),
                v.end());
    }
    /// Calls `fn` on every live member; `fn` may enable or disable components.
    template <class F> static void each(F fn) {
        auto& v = items();
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (T* c = v[i].get(); c && !c->is_destroy_pending()) fn(*c);
        }
    }

private:
    static std::vector<Ref<T>>& items() {
        static std::vector<Ref<T>> list;
        return list;
    }
};

} // namespace engine
