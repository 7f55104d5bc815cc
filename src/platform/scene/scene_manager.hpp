#pragma once
// Loads scenes by name from the data folder (data/scenes/NAME.json, prefabs in data/prefabs), at the end
// of the frame that asked, keeping the objects marked to survive scene loads.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/scene.hpp"

namespace pk {

class SceneManager {
public:
    SceneManager(RunContext& run, std::filesystem::path data_dir);
    ~SceneManager();

    // Adds a step that gives each new scene its per-scene systems, before its objects are made.
    void add_system_factory(std::function<void(Scene&)> f) { factories_.push_back(std::move(f)); }
    // Serves scene `name` from `json` text instead of a file (tests).
    void add_scene_text(const std::string& name, std::string json) { texts_[name] = std::move(json); }
    // True when a scene of that name can be loaded.
    bool has_scene(const std::string& name) const;
    // File a scene of that name is read from.
    std::filesystem::path scene_file(const std::string& name) const;
    const std::filesystem::path& data_dir() const { return data_dir_; }

    // The loaded scene, or null before the first load.
    Scene* current() const { return current_.get(); }
    // Asks for `name` at the end of the frame; throws EngineError at once when no such scene exists.
    void request(const std::string& name);
    // Name of the requested scene, if any.
    const std::optional<std::string>& pending() const { return pending_; }
    // Carries out a requested load, if any.
    void apply_pending();
    // Loads `name` now: the old scene goes (but its survivors), the new one is read, created and announced.
    void load_now(const std::string& name);
    // Destroys the current scene and the survivors (end of the run).
    void unload_all();

private:
    RunContext& run_;
    std::filesystem::path data_dir_;
    std::vector<std::function<void(Scene&)>> factories_;
    std::map<std::string, std::string> texts_;
    std::unique_ptr<Scene> current_;
    std::optional<std::string> pending_;
};

}  // namespace pk
