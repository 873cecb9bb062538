#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

/// A static list of callbacks. Subscribers add themselves with an owner (usually `this`)
/// and remove themselves by owner. Raising calls the callbacks subscribed at that moment,
/// in the order they were added: one added during the raise waits for the next raise,
/// and one removed during it is still called this time.
template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    void add(const void* owner, Callback callback) { m_entries.push_back({owner, std::move(callback)}); }
    void remove(const void* owner) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [owner](const Entry& e) { return e.owner == owner; }),
                        m_entries.end());
    }
    void raise(Args... args) {
        std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) e.callback(args...);
    }
    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        const void* owner;
        Callback callback;
    };
    std::vector<Entry> m_entries;
};

} // namespace engine
