/*
 * Resolves scene names and build indices to files and replaces the running scene with the nodes of
 * a loaded blueprint. A synchronous request only records an index, while an asynchronous one
 * starts reading its file in the background at once. apply_requests later takes up whichever is
 * waiting, and both routes end in switch_to. Each valid request discards the one before it, so a
 * pending index and a background job are not held together. load_now and load_file_now bypass this
 * queue and switch immediately.
 */
#include "engine/core/scene_manager.h"

#include <fstream>
#include <future>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/assets.h"
#include "engine/core/background.h"
#include "engine/core/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/json_limits.h"

namespace engine {

/// A scene read and checked on a background thread, waiting to be switched to.
struct SceneManager::AsyncJob {
    int index;
    std::shared_ptr<AsyncLoad> state;
    std::future<std::optional<Blueprint>> result;
    // Written by the worker and read on the main thread only after result.get() has returned; the
    // future is what orders the two accesses.
    std::string error;
};

// Starts as an empty object so that environment() can be dereferenced before any scene is loaded.
// switch_to assigns into this same object, so a reference a caller holds shows the next scene's
// values after a switch.
SceneManager::SceneManager() : m_environment(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

SceneManager::~SceneManager() {
    // The worker writes through a raw pointer into the job, so the job must not be freed before
    // the worker has finished.
    if (m_async && m_async->result.valid()) m_async->result.wait();
}

SceneManager& SceneManager::current() { return Engine::current().scenes(); }

bool SceneManager::read_build_list() {
    std::filesystem::path file = Assets::scenes() / "build.json";
    std::ifstream in(file);
    if (!in) {
        Log::error(file.string() + ": cannot read the build list");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<nlohmann::json> parsed = parse_json(text.str(), file.string(), error);
    if (!parsed) {
        Log::error(error);
        return false;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Log::error(file.string() + ": expected {\"scenes\": [names...]}");
        return false;
    }
    // Collected apart from m_entries, so one bad name leaves the previous build list in place.
    std::vector<Entry> entries;
    for (const auto& name : doc["scenes"]) {
        // get<std::string>() throws on a non-string, so such a name gets an empty AssetFile and is
        // refused by the is_string() test that follows.
        const AssetFile scene = name.is_string() ? asset_file(AssetKind::Scene, name.get<std::string>()) : AssetFile{};
        if (!name.is_string() || scene.refusal == AssetRefusal::NotPlain) {
            Log::error(file.string() + ": a scene name must be a plain identifier, found " + json_excerpt(name));
            return false;
        }
        if (!scene) {
            Log::error(file.string() + ": scene " + json_excerpt(name) + " " + scene.problem());
            return false;
        }
        entries.push_back({name.get<std::string>(), scene.path});
    }
    set_build_list(std::move(entries));
    return true;
}

void SceneManager::set_build_list(std::vector<Entry> entries) { m_entries = std::move(entries); }

std::optional<int> SceneManager::index_of(std::string_view name) const {
    // The first match wins: with names a, b, a, looking up "a" gives 0, and the last entry can be
    // reached only by its index.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

void SceneManager::load(int index) { current().request(index); }

void SceneManager::load(std::string_view name) {
    SceneManager& m = current();
    if (auto i = m.index_of(name)) {
        m.request(*i);
    } else {
        Log::error("no scene named \"" + std::string(name) + "\" in the build list");
    }
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
    SceneManager& m = current();
    if (auto i = m.index_of(name)) return m.request_async(*i);
    Log::error("no scene named \"" + std::string(name) + "\" in the build list");
    // The caller gets a finished, failed state instead of null, so it can poll the result the same
    // way in every case.
    auto failed = std::make_shared<AsyncLoad>();
    failed->m_failed = true;
    failed->m_done = true;
    return failed;
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(int index) { return current().request_async(index); }

int SceneManager::active_index() { return current().m_active; }

std::string SceneManager::active_name() {
    SceneManager& m = current();
    // The index is -1 before the first load and after load_file_now; it can also lie past the end
    // if a shorter build list was set since.
    if (m.m_active < 0 || m.m_active >= static_cast<int>(m.m_entries.size())) return "";
    return m.m_entries[m.m_active].name;
}

bool SceneManager::request(int index) {
    // A bad index returns before drop_async, so an earlier request stays in force.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        Log::error("no scene at build index " + std::to_string(index));
        return false;
    }
    drop_async();
    m_pending = index;
    return true;
}

void SceneManager::drop_async() {
    if (!m_async) return;
    // The worker only reads files; it is let finish so its job can be freed.
    if (m_async->result.valid()) m_async->result.wait();
    // m_failed is set before m_done, so a caller that sees the load done also sees how it ended.
    // The caller's shared pointer keeps the state alive after the job is gone.
    m_async->state->m_failed = true;
    m_async->state->m_done = true;
    m_async.reset();
}

std::shared_ptr<AsyncLoad> SceneManager::request_async(int index) {
    auto state = std::make_shared<AsyncLoad>();
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        Log::error("no scene at build index " + std::to_string(index));
        state->m_failed = true;
        state->m_done = true;
        return state;
    }
    m_pending.reset();
    drop_async();
    auto job = std::make_unique<AsyncJob>();
    job->index = index;
    job->state = state;
    // Copied into the task, so replacing the build list meanwhile cannot change the path under the
    // worker.
    std::filesystem::path file = m_entries[index].file;
    // Moving the unique_ptr into m_async below does not move the job itself, so this pointer holds
    // for the worker's whole run.
    AsyncJob* raw = job.get();
    // Reading and checking touch no node; the switch itself happens on the main thread.
    job->result = run_in_background([file, raw] {
        auto bp = Blueprint::load_scene(file, raw->error);
        raw->state->m_progress = 0.9f;
        return bp;
    });
    m_async = std::move(job);
    return state;
}

bool SceneManager::switch_to(const Blueprint& blueprint, int index) {
    Scene& scene = Engine::current().scene();
    scene.unload();
    // The index and environment change before the nodes are built and added, so code run by the
    // new nodes already sees the new scene's values.
    m_active = index;
    *m_environment = blueprint.environment().is_object() ? blueprint.environment() : nlohmann::json::object();
    scene.add_roots(blueprint.build());
    Engine::current().scene_loaded();
    return true;
}

bool SceneManager::load_now(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        Log::error("no scene at build index " + std::to_string(index));
        return false;
    }
    std::string error;
    // The file is read in full before switch_to unloads anything, so a failed load leaves the
    // current scene running.
    auto bp = Blueprint::load_scene(m_entries[index].file, error);
    if (!bp) {
        Log::error(error);
        return false;
    }
    return switch_to(*bp, index);
}

bool SceneManager::load_file_now(const std::filesystem::path& file) {
    std::string error;
    auto bp = Blueprint::load_scene(file, error);
    if (!bp) {
        Log::error(error);
        return false;
    }
    // -1 marks a scene outside the build list, for which active_name() returns an empty string.
    return switch_to(*bp, -1);
}

void SceneManager::apply_requests() {
    if (m_pending) {
        int index = *m_pending;
        // Cleared before loading, so a request made by the new scene while it loads is kept for
        // the next call instead of being wiped.
        m_pending.reset();
        load_now(index);
        return;
    }
    // A zero wait only polls: an unfinished job stays in m_async and is looked at again on the
    // next call.
    if (m_async && m_async->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // Taken out of m_async first; otherwise a request made during switch_to would reach
        // drop_async, which would fail and free the job still in use here.
        std::unique_ptr<AsyncJob> job = std::move(m_async);
        std::optional<Blueprint> bp = job->result.get();
        if (!bp) {
            Log::error(job->error);
            job->state->m_failed = true;
        } else {
            switch_to(*bp, job->index);
            job->state->m_progress = 1.0f;
        }
        job->state->m_done = true;
    }
}

} // namespace engine
