#pragma once
// An object of a scene: name, tag, shown flag, a transform relative to its parent, children, components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

class Scene;
class ComponentType;

// An address that stands for the type T, the same wherever it is asked for in the program: a lookup by type
// that compares these compares pointers only (type_info comparisons may fall back to comparing names).
template <class T>
const void* type_key() {
    static const char key = 0;
    return &key;
}

class SceneObject {
public:
    static constexpr std::string_view k_untagged = "Untagged";

    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    // Changes the tag ("Untagged" is no tag).
    void set_tag(std::string t) { tag_ = std::move(t); }
    // True when the tag equals `t`.
    bool has_tag(std::string_view t) const { return tag_ == t; }

    // The object's own shown flag.
    bool shown_self() const { return shown_self_; }
    // Shown in the hierarchy: it and all its parents are shown.
    bool shown() const { return active_; }
    // Shows or hides the object; components below it are created, enabled or disabled as that changes.
    void set_shown(bool on);

    Scene& scene() const { return *scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Direct child named `n`, or null.
    SceneObject* child(std::string_view n) const;
    // Path from the scene root, "/house/doors/door1".
    std::string path() const;

    // Local transform, relative to the parent.
    const Vec3& local_position() const { return local_pos_; }
    const Quat& local_rotation() const { return local_rot_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) {
        local_pos_ = p;
        touch();
    }
    void set_local_rotation(const Quat& r) {
        local_rot_ = r.normalized();
        touch();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        touch();
    }
    // World transform.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    Mat4 world_matrix() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& r);
    // Local Euler angles in degrees.
    Vec3 local_euler() const { return local_rot_.euler_degrees(); }
    void set_local_euler(const Vec3& deg) { set_local_rotation(Quat::euler(deg)); }
    // World axes of the object.
    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    // Turns the object so its forward points at `target`.
    void look_at(const Vec3& target, const Vec3& up = {0, 1, 0});
    // Counter bumped whenever this object's or a parent's transform changes (lets systems skip syncing).
    uint64_t transform_version() const;

    // Keeps this root object (and its children) alive through scene loads.
    void keep_across_loads() { survives_loads_ = true; }
    bool survives_loads() const { return survives_loads_; }
    // Removes the object and its children from the scene at the end of the frame; it is hidden at once.
    void destroy();
    bool destroy_pending() const { return destroy_pending_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // First component of type T (or derived), or null.
    template <class T>
    T* get() const {
        // Game components look their neighbours up every frame: the answer is remembered per type until a
        // component is added (components leave only with their object).
        const void* key = type_key<T>();
        for (const Lookup& l : lookups_)
            if (l.key == key)
                return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get())))
                break;
        lookups_.push_back({key, found});
        return found;
    }
    // First component of type T on this object or any descendant, depth first.
    template <class T>
    T* get_in_children() const {
        if (auto* p = get<T>())
            return p;
        for (auto* ch : children_)
            if (auto* p = ch->get_in_children<T>())
                return p;
        return nullptr;
    }
    // Adds a component of a registered C++ type; it is created at once when the object is shown.
    template <class T>
    T& add() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Adds a component made by its registered type.
    Component& add(const ComponentType& type);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;

    // One remembered get<T>() answer, by type_key<T>().
    struct Lookup {
        const void* key;
        Component* found;
    };

    void attach(std::unique_ptr<Component> c);
    void touch();
    // Something a layout depends on changed: shown flags, order, components or their enabled flags.
    void structure_changed();
    void refresh_active(bool lifecycle);
    void run_lifecycle(bool now_active);

    Scene* scene_;
    std::string name_;
    std::string tag_{k_untagged};
    bool shown_self_ = true;
    bool active_ = false;  // shown in the hierarchy, as last propagated
    bool live_ = false;    // the scene has started its lifecycle (after load)
    bool survives_loads_ = false;
    bool destroy_pending_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    Vec3 local_pos_{};
    Quat local_rot_{};
    Vec3 local_scale_{1, 1, 1};
    uint64_t version_ = 0;
};

}  // namespace pk
