/*
 * Collects subsystem factories in one process-wide list, then runs them in frame order to fill an
 * engine.
 */
#include "engine/core/subsystem_registry.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

namespace {

struct Entry {
    std::string name;
    SubsystemOrder order;
    SubsystemRegistry::Factory factory;
};

std::vector<Entry>& entries() {
    // Built on first use, so add() works from static initialisers in whatever order they run.
    static std::vector<Entry> e;
    return e;
}

} // namespace

bool SubsystemRegistry::add(std::string name, SubsystemOrder order, Factory factory) {
    // A repeated name is kept, and install() runs both factories.
    entries().push_back({std::move(name), order, std::move(factory)});
    return true;
}

bool SubsystemRegistry::has(std::string_view name) {
    return std::any_of(entries().begin(), entries().end(), [name](const Entry& e) { return e.name == name; });
}

void SubsystemRegistry::install(Engine& engine, const RunMode& mode) {
    std::vector<Entry> sorted = entries();
    // Stable, so entries with equal order stay in registration order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : sorted) {
        if (auto s = e.factory(engine, mode)) engine.add_subsystem(std::move(s));
    }
}

} // namespace engine
