#pragma once
// The component registry: each component type registers, once, its name, its fields (so scene files can
// set them) and its named operations (so the scheduler, buttons and animation events can call them).
//
//     registry.add<DoorControl>("DoorControl")
//         .field("doors", &DoorControl::doors)
//         .op("press", &DoorControl::press)
//         .op("open_door", &DoorControl::open_door)       // void open_door(int)
//         .class_values([] { DoorControl::is_pick = false; });

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/value.hpp"

namespace pk {

// Resolves object paths while a scene's fields are assigned.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object at `path` ("/a/b" from the root; "b/c", "." or ".." from `from`); throws FieldError if none.
    virtual SceneObject* resolve(const std::string& path, SceneObject& from) = 0;
};

// A named operation of a component type, taking no argument or one integer.
struct OperationInfo {
    std::string name;
    bool takes_int = false;
    std::function<void(Component&, int)> call;
};

// A button's (or animation event's) binding to an operation of a component, resolved when the scene loads.
struct OpBinding {
    Component* target = nullptr;
    const OperationInfo* op = nullptr;
    int arg = 0;
    // Calls the bound operation; does nothing when unbound.
    void call() const;
    bool bound() const { return target && op; }
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Value&, RefResolver&)> assign;
};

class ComponentType {
public:
    ComponentType(std::string name, std::type_index cpp, std::function<std::unique_ptr<Component>()> make)
        : name_(std::move(name)), cpp_(cpp), make_(std::move(make)) {}
    const std::string& name() const { return name_; }
    std::type_index cpp_type() const { return cpp_; }
    // A new component of this type, not yet on any object.
    std::unique_ptr<Component> create() const;
    // The field or operation of that name, or null.
    const FieldInfo* find_field(std::string_view n) const;
    const OperationInfo* find_op(std::string_view n) const;
    // Like find_op, but throws EngineError naming the type and the operation when there is none.
    const OperationInfo& op(std::string_view n) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& ops() const { return ops_; }
    // Whether the type has its own update() / fixed_update(); the frame calls only those that do.
    bool has_update() const { return has_update_; }
    bool has_fixed_update() const { return has_fixed_update_; }

private:
    template <class T>
    friend class TypeBuilder;
    friend class ComponentRegistry;
    std::string name_;
    std::type_index cpp_;
    std::function<std::unique_ptr<Component>()> make_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> ops_;
    std::function<void()> reset_;
    bool has_update_ = true;
    bool has_fixed_update_ = true;
};

// How a scene-file value becomes a C++ field value. Specialised below for the supported field types.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void assign(bool& dst, const Value& v, RefResolver&, SceneObject&) { dst = v.as_bool(); }
};
template <>
struct FieldCodec<int> {
    static void assign(int& dst, const Value& v, RefResolver&, SceneObject&) {
        int64_t i = v.as_int();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw FieldError("integer " + v.describe() + " is out of range");
        dst = static_cast<int>(i);
    }
};
template <>
struct FieldCodec<float> {
    static void assign(float& dst, const Value& v, RefResolver&, SceneObject&) {
        dst = static_cast<float>(v.as_number());
    }
};
template <>
struct FieldCodec<double> {
    static void assign(double& dst, const Value& v, RefResolver&, SceneObject&) { dst = v.as_number(); }
};
template <>
struct FieldCodec<std::string> {
    static void assign(std::string& dst, const Value& v, RefResolver&, SceneObject&) { dst = v.as_string(); }
};
template <>
struct FieldCodec<Vec3> {
    // [x, y, z]
    static void assign(Vec3& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<SceneObject*> {
    // A path, or null for no object.
    static void assign(SceneObject*& dst, const Value& v, RefResolver& r, SceneObject& from) {
        dst = v.is_null() ? nullptr : r.resolve(v.as_string(), from);
    }
};
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    // A path to an object carrying a T (its first one), or null.
    static void assign(T*& dst, const Value& v, RefResolver& r, SceneObject& from) {
        if (v.is_null()) {
            dst = nullptr;
            return;
        }
        SceneObject* o = r.resolve(v.as_string(), from);
        dst = o->get<T>();
        if (!dst)
            throw FieldError("object " + o->path() + " has no component of the field's type");
    }
};
template <>
struct FieldCodec<OpBinding> {
    // {"target": path, "op": name, "component": type name (optional), "arg": integer (optional)}
    static void assign(OpBinding& dst, const Value& v, RefResolver& r, SceneObject& from);
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void assign(std::vector<T>& dst, const Value& v, RefResolver& r, SceneObject& from) {
        const auto& arr = v.as_array();
        std::vector<T> out(arr.size());
        for (size_t i = 0; i < arr.size(); ++i) {
            try {
                FieldCodec<T>::assign(out[i], arr[i], r, from);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "] " + e.what());
            }
        }
        dst = std::move(out);
    }
};

// Fluent registration of one component type.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}
    // A field scene files may set (a member of T or of one of its bases).
    template <class F, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, F B::*member) {
        t_.fields_.push_back({std::move(name), [member](Component& c, const Value& v, RefResolver& r) {
                                  auto& self = static_cast<T&>(c);
                                  FieldCodec<F>::assign(self.*member, v, r, c.object());
                              }});
        return *this;
    }
    // A field kept in a class-wide (static) variable of the type.
    template <class F>
    TypeBuilder& static_field(std::string name, F* var) {
        t_.fields_.push_back({std::move(name), [var](Component& c, const Value& v, RefResolver& r) {
                                  FieldCodec<F>::assign(*var, v, r, c.object());
                              }});
        return *this;
    }
    // An operation without argument.
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        t_.ops_.push_back({std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // An operation with one integer argument.
    TypeBuilder& op(std::string name, void (T::*fn)(int)) {
        t_.ops_.push_back(
            {std::move(name), true, [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }
    // Puts the type's class-wide values back to their initial values; run at the beginning of every run.
    TypeBuilder& class_values(std::function<void()> reset) {
        t_.reset_ = std::move(reset);
        return *this;
    }

private:
    ComponentType& t_;
};

class ComponentRegistry {
public:
    // Registers component type T under `name` (once per name); returns a builder for its fields and ops.
    template <class T>
    TypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto& t = insert(std::make_unique<ComponentType>(name, std::type_index(typeid(T)),
                                                         [] { return std::make_unique<T>(); }));
        // A type that declares no update of its own names the base's: its pointer has the base's type.
        t.has_update_ = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        t.has_fixed_update_ = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
        return TypeBuilder<T>(t);
    }
    // The type registered under `name`, or null.
    const ComponentType* find(std::string_view name) const;
    // The type registered for a C++ type, or null.
    const ComponentType* find(std::type_index cpp) const;
    // Every registered type, in registration order.
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }
    // Resets every type's class-wide values (and every single-instance reference): a run begins.
    void reset_class_values() const;

private:
    ComponentType& insert(std::unique_ptr<ComponentType> t);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> by_name_;
    std::unordered_map<std::type_index, ComponentType*> by_cpp_;
};

// A class-wide reference to the one live instance of a component type (`level_handeling::Instance`).
// It clears itself when that component is destroyed, so it never dangles, and at the start of each run.
template <class T>
class Single;

class SingleSlot {
public:
    // Clears every single-instance reference that points at `c`.
    static void clear_pointing_to(const Component* c);
    // Clears them all.
    static void clear_all();

protected:
    SingleSlot();
    ~SingleSlot();
    SingleSlot(const SingleSlot&) = delete;
    SingleSlot& operator=(const SingleSlot&) = delete;
    Component* ptr_ = nullptr;
};

template <class T>
class Single : public SingleSlot {
public:
    Single& operator=(T* p) {
        ptr_ = p;
        return *this;
    }
    T* get() const { return static_cast<T*>(ptr_); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace pk
