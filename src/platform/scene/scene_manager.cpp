/*
 * Swaps one scene for another by name. request() only records a name after checking that it
 * exists, and apply_pending() later hands it to load_now(), which tears the old scene down, builds
 * the new one and tells modules and systems about both steps. unload_all() does the teardown alone
 * and also runs from the destructor, so the RunContext must outlive the manager.
 */
#include "platform/scene/scene_manager.hpp"

#include "platform/app/log.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/scene_loader.hpp"

namespace pk {

SceneManager::SceneManager(RunContext& run, std::filesystem::path data_dir)
    : run_(run), data_dir_(std::move(data_dir)) {}

SceneManager::~SceneManager() {
    unload_all();
}

std::filesystem::path SceneManager::scene_file(const std::string& name) const {
    return data_dir_ / "scenes" / (name + ".json");
}

bool SceneManager::has_scene(const std::string& name) const {
    if (texts_.count(name))
        return true;
    // Separators and ".." are refused so that a name such as "../x" cannot leave the scenes
    // folder; names registered as text have already matched above.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(scene_file(name), ec);
}

void SceneManager::request(const std::string& name) {
    if (!has_scene(name))
        throw EngineError("no scene named \"" + name + "\" (looked for " + scene_file(name).string() + ")");
    pending_ = name;
}

void SceneManager::apply_pending() {
    if (!pending_)
        return;
    // Copied because load_now() takes a reference, and resetting pending_ would destroy the string
    // it refers to.
    std::string name = *pending_;
    pending_.reset();
    load_now(name);
}

void SceneManager::load_now(const std::string& name) {
    if (!has_scene(name))
        throw EngineError("no scene named \"" + name + "\" (looked for " + scene_file(name).string() + ")");
    pending_.reset();
    std::vector<std::unique_ptr<SceneObject>> survivors;
    if (current_) {
        for (auto* m : run_.modules)
            m->scene_unloading(*current_);
        for (auto& s : current_->systems())
            s->scene_unloading(*current_);
        survivors = current_->take_survivors();
        for (auto& o : survivors) {
            // Survivors leave the old scene's systems (physics bodies, agents) and rejoin the new one's.
            for (auto& c : o->components())
                if (c->active_) {
                    // Cleared so that run_lifecycle() can call on_enable() again in the next
                    // scene; created_ stays set, so created() is not repeated.
                    c->active_ = false;
                    c->on_disable();
                }
        }
        current_->clear();
        current_.reset();
    }
    auto scene = std::make_unique<Scene>(name, run_);
    for (auto& f : factories_)
        f(*scene);
    SceneLoader loader(data_dir_ / "prefabs");
    if (auto it = texts_.find(name); it != texts_.end())
        loader.load_text(*scene, it->second, "scene " + name);
    else
        loader.load_file(*scene, scene_file(name));
    scene->adopt_survivors(std::move(survivors));
    // Set only once reading has succeeded: if the loader throws, current() is left null, as the
    // old scene is already gone.
    current_ = std::move(scene);
    run_.log->line("scene " + name);
    current_->begin_lifecycle();
    for (auto* m : run_.modules)
        m->scene_loaded(*current_);
    for (auto& s : current_->systems())
        s->scene_loaded(*current_);
}

void SceneManager::unload_all() {
    pending_.reset();
    if (!current_)
        return;
    for (auto* m : run_.modules)
        m->scene_unloading(*current_);
    for (auto& s : current_->systems())
        s->scene_unloading(*current_);
    current_->clear();
    current_.reset();
}

}  // namespace pk
