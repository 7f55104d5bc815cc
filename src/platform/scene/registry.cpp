/*
 * Holds the registered component types and finds them by name or C++ type, decodes scene values
 * into fields, and tracks the class-wide slots that point at components. A type creates its
 * components and stamps itself on them, which is how a component later finds its operations.
 * Operation bindings rely on the same tables: they resolve an object, search its components for
 * the named operation, and store both pointers for call().
 */
#include "platform/scene/registry.hpp"

#include <algorithm>
#include <mutex>

#include "platform/base/error.hpp"

namespace pk {

void OpBinding::call() const {
    // Calling an unbound binding does nothing, so an optional one needs no check by the caller.
    if (bound())
        op->call(*target, arg);
}

std::unique_ptr<Component> ComponentType::create() const {
    auto c = make_();
    // Component::type() dereferences this pointer, so it is set before anyone receives the
    // component.
    c->type_ = this;
    return c;
}

const FieldInfo* ComponentType::find_field(std::string_view n) const {
    for (auto& f : fields_)
        if (f.name == n)
            return &f;
    return nullptr;
}

const OperationInfo* ComponentType::find_op(std::string_view n) const {
    for (auto& o : ops_)
        if (o.name == n)
            return &o;
    return nullptr;
}

const OperationInfo& ComponentType::op(std::string_view n) const {
    if (auto* o = find_op(n))
        return *o;
    throw EngineError(name_ + " has no operation \"" + std::string(n) + "\"");
}

void FieldCodec<Vec3>::assign(Vec3& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& a = v.as_array();
    // The length is checked before dst is written: [1, 2] is refused and the old vector stays.
    if (a.size() != 3)
        throw FieldError("expected [x, y, z], got an array of " + std::to_string(a.size()));
    dst = {static_cast<float>(a[0].as_number()), static_cast<float>(a[1].as_number()),
           static_cast<float>(a[2].as_number())};
}

void FieldCodec<OpBinding>::assign(OpBinding& dst, const Value& v, RefResolver& r, SceneObject& from) {
    // An explicit null unbinds the field.
    if (v.is_null()) {
        dst = {};
        return;
    }
    const auto& o = v.as_object();
    // Strict on keys, so a misspelt "agr" is reported instead of being silently dropped.
    for (auto& kv : o)
        if (kv.first != "target" && kv.first != "op" && kv.first != "component" && kv.first != "arg")
            throw FieldError("unknown key \"" + kv.first + "\" in an operation binding");
    auto get = [&](const char* k) -> const Value* {
        auto it = o.find(k);
        return it == o.end() ? nullptr : &it->second;
    };
    const Value* target = get("target");
    const Value* op = get("op");
    if (!target || !op)
        throw FieldError("an operation binding needs \"target\" and \"op\"");
    SceneObject* obj = r.resolve(target->as_string(), from);
    const std::string& op_name = op->as_string();
    const Value* comp = get("component");
    // Built in a local and copied to dst at the very end, so an error on the way leaves the
    // previous binding intact.
    OpBinding b;
    // The first match in component order wins. A "component" key narrows the search to that type,
    // which matters when several components offer the same operation.
    for (auto& c : obj->components()) {
        if (comp && c->type().name() != comp->as_string())
            continue;
        if (auto* info = c->type().find_op(op_name)) {
            b.target = c.get();
            b.op = info;
            break;
        }
    }
    if (!b.bound())
        throw FieldError("object " + obj->path() + " has no " +
                         (comp ? comp->as_string() + " " : std::string()) + "component with an operation \"" +
                         op_name + "\"");
    if (const Value* a = get("arg")) {
        if (!b.op->takes_int)
            throw FieldError("operation \"" + op_name + "\" takes no argument");
        int64_t i = a->as_int();
        // Checked while still 64 bits wide, since narrowing first would hide the overflow: with a
        // 32-bit int, 2147483648 is refused.
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw FieldError("argument " + a->describe() + " is out of range");
        b.arg = static_cast<int>(i);
    } else if (b.op->takes_int) {
        throw FieldError("operation \"" + op_name + "\" needs an integer \"arg\"");
    }
    dst = b;
}

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> t) {
    // Tested before anything is stored, so a duplicate name leaves the registry unchanged.
    if (by_name_.count(t->name()))
        throw EngineError("component type " + t->name() + " is registered twice");
    ComponentType& ref = *t;
    // The maps hold plain pointers. They stay valid when types_ grows, because only the
    // unique_ptrs move, not the types they own.
    by_name_[t->name()] = t.get();
    by_cpp_[t->cpp_type()] = t.get();
    types_.push_back(std::move(t));
    return ref;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index cpp) const {
    auto it = by_cpp_.find(cpp);
    return it == by_cpp_.end() ? nullptr : it->second;
}

void ComponentRegistry::reset_class_values() const {
    SingleSlot::clear_all();
    for (auto& t : types_)
        if (t->reset_)
            t->reset_();
}

namespace {
// Slots are class-wide objects; their list is built during static initialisation, before any thread runs.
std::vector<SingleSlot*>& slots() {
    // Built on first use, so it exists whichever slot is constructed first across source files. It
    // is also complete before that slot is, and is therefore destroyed after it.
    static std::vector<SingleSlot*> s;
    return s;
}
}  // namespace

SingleSlot::SingleSlot() {
    slots().push_back(this);
}
SingleSlot::~SingleSlot() {
    std::erase(slots(), this);
}

void SingleSlot::clear_pointing_to(const Component* c) {
    // Runs from the Component destructor, so c is only compared by address and never dereferenced.
    for (auto* s : slots())
        if (s->ptr_ == c)
            s->ptr_ = nullptr;
}

void SingleSlot::clear_all() {
    for (auto* s : slots())
        s->ptr_ = nullptr;
}

}  // namespace pk
