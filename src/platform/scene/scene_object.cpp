/*
 * Keeps each transform relative to the parent and works out world values by walking up the parents
 * on demand. Visibility goes the other way: refresh_active() pushes a cached flag down the tree,
 * and run_lifecycle() turns it into created(), on_enable() and on_disable() calls. set_shown(),
 * destroy() and attach() feed that path, which calls components only once live_ is set.
 */
#include "platform/scene/scene_object.hpp"

#include <atomic>

#include "platform/base/error.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scheduler.hpp"

namespace pk {

namespace {
uint64_t g_transform_counter = 0;
}  // namespace

void SceneObject::structure_changed() {
    scene_->structure_changed();
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::child(std::string_view n) const {
    for (auto* c : children_)
        if (c->name_ == n)
            return c;
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name_;
}

void SceneObject::touch() {
    version_ = ++g_transform_counter;
}

// Sums the versions up the parent chain. Each touch() takes a fresh number from one shared
// counter, so a move anywhere in an unchanged chain raises the sum: parent 3 and child 5 give 8,
// and moving the parent next (6) gives 11.
uint64_t SceneObject::transform_version() const {
    uint64_t v = version_;
    for (auto* p = parent_; p; p = p->parent_)
        v += p->version_;
    return v;
}

Vec3 SceneObject::position() const {
    return parent_ ? parent_->world_matrix().transform_point(local_pos_) : local_pos_;
}

Quat SceneObject::rotation() const {
    return parent_ ? (parent_->rotation() * local_rot_).normalized() : local_rot_;
}

Vec3 SceneObject::lossy_scale() const {
    return parent_ ? parent_->lossy_scale().scaled(local_scale_) : local_scale_;
}

Mat4 SceneObject::world_matrix() const {
    Mat4 local = Mat4::trs(local_pos_, local_rot_, local_scale_);
    return parent_ ? parent_->world_matrix() * local : local;
}

void SceneObject::set_position(const Vec3& p) {
    if (!parent_) {
        set_local_position(p);
        return;
    }
    // Undoes the parent's transform in reverse: offset, then rotation, then scale. With an
    // unrotated parent at x = 10 scaled by 2, a target of x = 14 gives rel.x = 4 and a local x of
    // 2.
    Vec3 rel = parent_->rotation().inverse().rotate(p - parent_->position());
    Vec3 s = parent_->lossy_scale();
    // A parent scale near zero counts as 1, which keeps the division below away from zero.
    auto safe = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : v; };
    set_local_position({rel.x / safe(s.x), rel.y / safe(s.y), rel.z / safe(s.z)});
}

void SceneObject::set_rotation(const Quat& r) {
    set_local_rotation(parent_ ? parent_->rotation().inverse() * r : r);
}

void SceneObject::look_at(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    if (d.length_sq() < 1e-12f)
        return;
    set_rotation(Quat::look_rotation(d, up));
}

void SceneObject::set_shown(bool on) {
    if (shown_self_ == on)
        return;
    shown_self_ = on;
    refresh_active(true);
}

void SceneObject::refresh_active(bool lifecycle) {
    // Reads the parent's active_, so a parent must be settled before its children, as the
    // recursion below does.
    bool now = shown_self_ && !destroy_pending_ && (!parent_ || parent_->active_);
    bool changed = now != active_;
    active_ = now;
    if (changed)
        structure_changed();
    if (lifecycle && live_) {
        if (changed || now)
            run_lifecycle(now);
        if (changed && !now)
            for (auto& c : components_)
                c->stop_routines();  // hiding ends routines for good
    }
    // Children copy so that lifecycle calls adding children do not upset the walk.
    auto kids = children_;
    for (auto* c : kids)
        c->refresh_active(lifecycle);
}

void SceneObject::run_lifecycle(bool now_active) {
    if (!live_)
        return;
    if (now_active) {
        // Index loops: a created() may add components to its own object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->created_) {
                // Set before the call, since created() may add a component, and attach() then
                // re-enters this function and must not create this one twice.
                c->created_ = true;
                c->created();
                if (!active_)
                    return;  // created() hid its own object
            }
        }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // active_ is tested again for each component because an earlier on_enable() may have
            // hidden the object.
            if (c->enabled_ && !c->active_ && active_) {
                c->active_ = true;
                scene_->active_changed(c, true);
                c->on_enable();
            } else if (!c->enabled_ && c->active_) {
                c->active_ = false;
                scene_->active_changed(c, false);
                c->on_disable();
            }
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->active_) {
                c->active_ = false;
                scene_->active_changed(c, false);
                c->on_disable();
            }
        }
    }
}

void SceneObject::destroy() {
    if (destroy_pending_)
        return;
    // Set first so that refresh_active() computes hidden and disables the components at once; the
    // object itself stays in memory here.
    destroy_pending_ = true;
    refresh_active(true);
    for (auto* c : children_)
        c->destroy();
    scene_->has_destroyed_ = true;
}

Component& SceneObject::add(const ComponentType& type) {
    auto c = type.create();
    Component& ref = *c;
    attach(std::move(c));
    return ref;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    if (!c->type_) {
        const Component& ref = *c;
        const ComponentType* t = scene_->registry().find(std::type_index(typeid(ref)));
        if (!t)
            throw EngineError(std::string("component type ") + typeid(ref).name() + " is not registered");
        c->type_ = t;
    }
    c->object_ = this;
    components_.push_back(std::move(c));
    // get<T>() also remembers failed searches, so a cached null would keep hiding the component
    // just added.
    lookups_.clear();
    structure_changed();
    if (live_ && active_)
        run_lifecycle(true);
}

}  // namespace pk
