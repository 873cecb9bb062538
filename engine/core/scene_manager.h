#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Blueprint;

/// The progress of an asynchronous scene load.
class AsyncLoad {
public:
    /// 0 while the file is read and checked, 0.9 once ready, 1 when the scene is in.
    float progress() const { return m_progress.load(); }
    bool is_done() const { return m_done.load(); }
    /// True when the file could not be read or checked, or a later load request replaced
    /// this one; the scene then stays as it was.
    bool failed() const { return m_failed.load(); }

private:
    friend class SceneManager;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_failed{false};
};

/// The build list (index -> scene file, also known by name) and scene loading. A load
/// takes effect at the end of the frame: every node not kept across loads is destroyed,
/// then the new scene's nodes are created, woken and enabled, and they start before
/// their first frame.
class SceneManager {
public:
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };

    SceneManager();
    ~SceneManager();

    static SceneManager& current();

    /// Reads assets/scenes/build.json: {"scenes": ["splash", "mainmenu", ...]}.
    /// Returns false with one error line when it is missing or broken.
    bool read_build_list();
    void set_build_list(std::vector<Entry> entries);
    const std::vector<Entry>& build_list() const { return m_entries; }
    /// The index of a scene by name, or nullopt.
    std::optional<int> index_of(std::string_view name) const;

    // Requests, carried out at the end of the frame; the last one made wins. An unknown
    // index or name is logged and ignored.
    static void load(int index);
    static void load(std::string_view name);
    static std::shared_ptr<AsyncLoad> load_async(std::string_view name);
    static std::shared_ptr<AsyncLoad> load_async(int index);
    static int active_index();
    static std::string active_name();

    bool request(int index);
    std::shared_ptr<AsyncLoad> request_async(int index);
    bool has_request() const { return m_pending.has_value() || m_async != nullptr; }
    /// Loads a scene now, outside the frame (start-up and tests). Returns false on errors.
    bool load_now(int index);
    /// Loads a scene file now that is not on the build list (tests and tools).
    bool load_file_now(const std::filesystem::path& file);

    /// The main loop's end-of-frame step.
    void apply_requests();

    int index() const { return m_active; }
    /// The loaded scene's "environment" object (empty when it has none).
    const nlohmann::json& environment() const { return *m_environment; }

private:
    bool switch_to(const Blueprint& blueprint, int index);
    /// Ends an async load not yet applied, as failed.
    void drop_async();

    std::vector<Entry> m_entries;
    std::optional<int> m_pending;
    struct AsyncJob;
    std::unique_ptr<AsyncJob> m_async;
    int m_active = -1;
    std::unique_ptr<nlohmann::json> m_environment;
};

} // namespace engine
