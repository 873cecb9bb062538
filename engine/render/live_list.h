#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// The components of one type that are enabled on active nodes, in enable order, so the
/// renderer visits only those and not the whole tree. A component joins in on_enable and
/// leaves in on_disable and in its destructor.
template <class T> class LiveList {
public:
    static const std::vector<T*>& all() { return items(); }
    static void join(T* item) {
        auto& v = items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void leave(T* item) { std::erase(items(), item); }

private:
    // Never freed: components made for the type registry leave during exit, after
    // ordinary statics would be gone.
    static std::vector<T*>& items() {
        static auto* v = new std::vector<T*>();
        return *v;
    }
};

} // namespace engine
