#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

/// A list of callbacks, each subscribed for an owner: the node or component it works for,
/// usually `this`. The event keeps the owner's generational id, so a callback runs only
/// while its owner lives and may capture the owner freely; one whose owner is gone is never
/// called again and is dropped.
///
/// Raising calls the callbacks subscribed when the raise began, in the order they were
/// added. One added during the raise waits for the next raise; one removed during it (by
/// `remove`, `clear` or its owner's destruction) is not called.
template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    /// Subscribes `callback` for `owner` (not null). An owner may hold several callbacks.
    void add(const Object* owner, Callback callback) {
        prune();
        auto entry = std::make_shared<Entry>();
        entry->owner = owner ? owner->id() : ObjectId{};
        entry->callback = std::move(callback);
        m_entries.push_back(std::move(entry));
    }
    /// Unsubscribes every callback of `owner`, also during a raise.
    void remove(const Object* owner) {
        if (!owner) return;
        const ObjectId id = owner->id();
        drop_if([id](const Entry& e) { return e.owner == id; });
    }
    void raise(Args... args) {
        // The snapshot keeps each entry (and the callback it may be running) alive even if
        // the callback unsubscribes itself or clears the event.
        const std::vector<std::shared_ptr<Entry>> snapshot = m_entries;
        for (const std::shared_ptr<Entry>& e : snapshot) {
            if (e->live()) e->callback(args...);
        }
        prune();
    }
    /// Callbacks subscribed for owners that still live.
    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                       [](const std::shared_ptr<Entry>& e) { return e->live(); }));
    }
    void clear() {
        drop_if([](const Entry&) { return true; });
    }

private:
    struct Entry {
        ObjectId owner;
        Callback callback;
        bool removed = false;
        bool live() const { return !removed && Object::lookup(owner) != nullptr; }
    };

    template <class Pred> void drop_if(Pred pred) {
        for (const std::shared_ptr<Entry>& e : m_entries)
            if (pred(*e)) e->removed = true;
        prune();
    }
    void prune() {
        std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) { return !e->live(); });
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace engine
