#include "platform/scene/scene.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/scene/scheduler.hpp"

namespace pk {

namespace {
// One counter for every scene, so a new scene never repeats a version an old one had.
uint64_t g_structure_counter = 0;
}  // namespace

Scene::Scene(std::string name, RunContext& run) : name_(std::move(name)), run_(run) {
    structure_changed();
}

void Scene::structure_changed() {
    structure_version_ = ++g_structure_counter;
}

Scene::~Scene() {
    clear();
}

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    insert(std::move(obj), parent);
    if (live_) {
        ref.live_ = true;
        ref.refresh_active(true);
    } else {
        ref.refresh_active(false);
    }
    return ref;
}

void Scene::insert(std::unique_ptr<SceneObject> obj, SceneObject* parent) {
    obj->parent_ = parent;
    if (parent)
        parent->children_.push_back(obj.get());
    else
        roots_.push_back(obj.get());
    owned_.push_back(std::move(obj));
    // The order is rebuilt when next read: a scene of a thousand objects loads without a thousand rebuilds.
    order_changed();
}

void Scene::order_changed() {
    order_dirty_ = true;
    active_dirty_ = true;
    structure_changed();
}

void Scene::rebuild_order() const {
    if (!order_dirty_)
        return;
    order_.clear();
    order_.reserve(owned_.size());
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order_.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
    order_dirty_ = false;
}

SceneObject* Scene::find(std::string_view name) const {
    for (auto* o : order())
        if (o->active_ && o->name_ == name)
            return o;
    return nullptr;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
    for (auto* o : order())
        if (o->active_ && o->tag_ == tag)
            return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto* o : order())
        if (o->active_ && o->tag_ == tag)
            out.push_back(o);
    return out;
}

namespace {
// Walks `parts` down from `list`; where several siblings share a name, tries each in order.
SceneObject* walk(const std::vector<SceneObject*>& list, const std::vector<std::string_view>& parts,
                  size_t i) {
    for (auto* o : list) {
        if (o->name() != parts[i])
            continue;
        if (i + 1 == parts.size())
            return o;
        if (SceneObject* hit = walk(o->children(), parts, i + 1))
            return hit;
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::find_path(std::string_view path) const {
    if (path.empty() || path[0] != '/')
        return nullptr;
    std::vector<std::string_view> parts;
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > pos)
            parts.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    if (parts.empty())
        return nullptr;
    return walk(roots_, parts, 0);
}

void Scene::load_scene(const std::string& name) {
    run_.scenes->request(name);
}

void Scene::begin_lifecycle() {
    live_ = true;
    for (auto* o : order()) {
        o->live_ = true;
        o->refresh_active(false);
    }
    // Created first for every shown object, in scene order; then on_enable.
    auto snapshot = order();
    for (auto* o : snapshot) {
        if (!o->active_)
            continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->created_ && o->active_) {
                c->created_ = true;
                c->created();
            }
        }
    }
    for (auto* o : snapshot)
        if (o->active_)
            o->run_lifecycle(true);
}

void Scene::rebuild_active() {
    active_list_.clear();
    fixed_list_.clear();
    unstarted_ = 0;
    for (auto* o : order()) {
        if (!o->active_)
            continue;
        for (auto& c : o->components_) {
            if (!c->active_)
                continue;
            if (c->type_->has_update() || !c->started_)
                active_list_.push_back(c.get());
            if (!c->started_)
                ++unstarted_;
            if (c->type_->has_fixed_update())
                fixed_list_.push_back(c.get());
        }
    }
    active_dirty_ = false;
}

void Scene::run_fixed_updates() {
    if (active_dirty_)
        rebuild_active();
    // Index loop over the list as it stood: components switched off meanwhile are skipped by their flag,
    // components switched on join from the next pass.
    for (size_t i = 0; i < fixed_list_.size(); ++i) {
        Component* c = fixed_list_[i];
        if (c->active_ && c->started_)
            c->fixed_update();
    }
}

namespace {
// Stands in the update list for a component switched off while the list is walked: its update does nothing.
// Never freed, so it outlives every scene.
Component& idle_component() {
    static Component* const idle = new Component();
    return *idle;
}
}  // namespace

void Scene::active_changed(Component* c, bool now) {
    active_dirty_ = true;
    if (!updating_)
        return;
    if (!now) {
        for (size_t i = 0; i < active_list_.size(); ++i)
            if (active_list_[i] == c) {
                active_list_[i] = &idle_component();
                parked_.emplace_back(i, c);
                break;
            }
        return;
    }
    for (auto it = parked_.begin(); it != parked_.end(); ++it)
        if (it->second == c) {
            active_list_[it->first] = c;
            parked_.erase(it);
            break;
        }
}

void Scene::run_updates() {
    if (active_dirty_)
        rebuild_active();
    const size_t n = active_list_.size();
    if (unstarted_ == 0) {
        // Every component of the list is active and started. One switched off during the pass is swapped
        // for an idle stand-in (and back if it is switched on again before its turn), so the walk needs no
        // look at each component's flags. The list itself is only rebuilt between passes.
        struct Pass {
            Scene& s;
            ~Pass() {
                s.updating_ = false;
                s.parked_.clear();
            }
        } pass{*this};
        updating_ = true;
        Component* const* list = active_list_.data();
        for (size_t i = 0; i < n; ++i)
            list[i]->update();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = active_list_[i];
        if (!c->active_)
            continue;
        if (!c->started_) {
            c->started_ = true;
            --unstarted_;
            c->start();
            // Types without an update of their own leave the pass once started.
            if (!c->type_->has_update())
                active_dirty_ = true;
            if (!c->active_)
                continue;
        }
        c->update();
    }
}

void Scene::destroy_subtree(SceneObject* obj) {
    for (auto* c : obj->children_)
        destroy_subtree(c);
    for (auto& c : obj->components_) {
        if (c->active_) {
            c->active_ = false;
            if (updating_)
                active_changed(c.get(), false);
            c->on_disable();
        }
        if (c->created_)
            c->destroyed();
        c->stop_routines();
        run_.scheduler->cancel(*c);
    }
}

void Scene::flush_destroyed() {
    if (!has_destroyed_)
        return;
    has_destroyed_ = false;
    std::unordered_set<SceneObject*> dying;
    for (auto* o : order())
        if (o->destroy_pending_ || (o->parent_ && dying.count(o->parent_)))
            dying.insert(o);
    for (auto* o : order())
        if (o->destroy_pending_ && (!o->parent_ || !dying.count(o->parent_)))
            destroy_subtree(o);
    for (auto* o : order())
        if (dying.count(o) && o->parent_ && !dying.count(o->parent_))
            std::erase(o->parent_->children_, o);
    std::erase_if(roots_, [&](SceneObject* o) { return dying.count(o) > 0; });
    std::erase_if(owned_, [&](const std::unique_ptr<SceneObject>& o) { return dying.count(o.get()) > 0; });
    order_changed();
}

void Scene::clear() {
    auto roots = roots_;
    for (auto* r : roots)
        destroy_subtree(r);
    roots_.clear();
    order_.clear();
    active_list_.clear();
    fixed_list_.clear();
    active_dirty_ = true;
    owned_.clear();
    live_ = false;
    structure_changed();
}

std::vector<std::unique_ptr<SceneObject>> Scene::take_survivors() {
    std::unordered_set<SceneObject*> keep;
    for (auto* o : order()) {
        SceneObject* root = o;
        while (root->parent_)
            root = root->parent_;
        if (root->survives_loads_ && !root->destroy_pending_)
            keep.insert(o);
    }
    std::vector<std::unique_ptr<SceneObject>> out;
    // Keep scene order so adopt_survivors sees roots in the order they had.
    for (auto* o : order())
        if (keep.count(o))
            for (auto& up : owned_)
                if (up.get() == o) {
                    out.push_back(std::move(up));
                    break;
                }
    std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& p) { return !p; });
    std::erase_if(roots_, [&](SceneObject* o) { return keep.count(o) > 0; });
    order_changed();
    return out;
}

void Scene::adopt_survivors(std::vector<std::unique_ptr<SceneObject>> survivors) {
    std::vector<SceneObject*> new_roots;
    for (auto& o : survivors) {
        o->scene_ = this;
        if (!o->parent_)
            new_roots.push_back(o.get());
        owned_.push_back(std::move(o));
    }
    // Survivors come first in the new scene's order: they were there before it.
    roots_.insert(roots_.begin(), new_roots.begin(), new_roots.end());
    order_changed();
}

}  // namespace pk
