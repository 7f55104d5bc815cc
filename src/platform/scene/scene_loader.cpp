/*
 * Turns scene JSON into objects in two passes. The first walks the document, making objects and
 * components at once but only queueing their field values; the second assigns the queue when the
 * whole tree stands, so a field may refer to an object that comes later in the file. A prefab
 * instance is built from the prefab's own document and then changed by the instance's keys. The
 * first problem ends the load with an EngineError that says where it was found; objects made
 * before it stay in the scene.
 */
#include "platform/scene/scene_loader.hpp"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/scene/json_value.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {

using json = nlohmann::json;

// A scene or prefab file's text as a document; EngineError naming `source` when it nests too deep or is
// not JSON.
json parse_document(std::string_view text, const std::string& source) {
    // Checked before parsing, so text that nests too deep is refused before a document tree is
    // built from it.
    if (const auto deep = json_depth_problem(text))
        throw EngineError(source + ": " + *deep);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // parse_error, and out_of_range for a number too large
        throw EngineError(source + ": not valid JSON: " + e.what());
    }
}

// Escapes a key for a JSON pointer.
std::string ptr_key(const std::string& k) {
    std::string out;
    for (char c : k) {
        // One pass over the characters, so the '~' of an escape is not escaped again: "a/b~c"
        // becomes "a~1b~0c".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

const char* type_name(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "a number";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

// A field value waiting for the second pass. The place is stored as text because the document
// position is no longer known when the assignment fails.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    Value value;
    std::string where;  // "file: pointer"
};

// One instance serves one load: it holds the queue, the prefab documents and the object count. It
// is also the resolver handed to the field codecs, so references in fields and the paths of
// overrides follow the same rules.
class Builder : public RefResolver {
public:
    Builder(Scene& scene, const std::filesystem::path& prefab_dir) : scene_(scene), prefab_dir_(prefab_dir) {}

    // Marked noreturn because callers go straight on to use what they have just checked, such as
    // the iterator a find() returned.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw EngineError(where + ": " + what);
    }

    void expect(const json& j, json::value_t t, const std::string& where, const char* what) const {
        bool ok = j.type() == t || (t == json::value_t::number_float && j.is_number());
        if (!ok)
            fail(where, std::string("expected ") + what + ", got " + type_name(j));
    }

    void build_root(const json& doc, const std::string& file) {
        if (!doc.is_object())
            fail(file, std::string("expected an object, got ") + type_name(doc));
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects")
                fail(file + ": /" + ptr_key(it.key()), "unknown key \"" + it.key() + "\"");
        auto it = doc.find("objects");
        if (it == doc.end())
            fail(file, "missing \"objects\"");
        expect(*it, json::value_t::array, file + ": /objects", "an array");
        // Array order becomes root order, and with it scene order; the null parent makes each of
        // these a root.
        for (size_t i = 0; i < it->size(); ++i)
            build_object((*it)[i], nullptr, file, "/objects/" + std::to_string(i), 0);
    }

    // For a prefab instance the prefab's content is built first and the instance's own keys are
    // applied on top: name, tag, shown and transform replace what the prefab set, while components
    // and children are added after the prefab's.
    SceneObject& build_object(const json& j, SceneObject* parent, const std::string& file,
                              const std::string& ptr, int depth) {
        const std::string where = ptr.empty() ? file : file + ": " + ptr;
        // Both a child and a prefab's content count as one level. A prefab with itself as a child
        // uses two levels a round, so it is stopped here at depth 33 instead of recursing until
        // the stack runs out.
        if (depth > 32)
            fail(where, "objects or prefabs nested more than 32 deep (a prefab that contains itself?)");
        expect(j, json::value_t::object, where, "an object");
        // A key handled below must also be listed here, or files that use it are refused.
        static const char* keys[] = {"name",       "tag",      "shown",  "transform", "survive_loads",
                                     "components", "children", "prefab", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto* k : keys)
                known = known || it.key() == k;
            if (!known)
                fail(where + "/" + ptr_key(it.key()), "unknown key \"" + it.key() + "\"");
        }
        SceneObject* obj = nullptr;
        if (auto p = j.find("prefab"); p != j.end()) {
            expect(*p, json::value_t::string, where + "/prefab", "a prefab name");
            const json& pj = prefab(p->get<std::string>(), where + "/prefab");
            // The pointer starts again at the prefab document's root and the file becomes the
            // prefab's, so errors inside it name the place in that file. The object is counted in
            // the inner call, not here.
            obj = &build_object(pj, parent, prefab_file(p->get<std::string>()).string(), "", depth + 1);
        } else {
            auto n = j.find("name");
            if (n == j.end())
                fail(where, "missing \"name\"");
            expect(*n, json::value_t::string, where + "/name", "a string");
            if (n->get<std::string>().empty())
                fail(where + "/name", "the name is empty");
            if (n->get<std::string>().find('/') != std::string::npos)
                fail(where + "/name", "a name may not contain '/'");
            // The depth limit does not bound the total: ten instances per prefab over six levels
            // ask for a million objects. The count is raised before the object is made, so exactly
            // k_max_objects are allowed.
            if (++objects_ > SceneLoader::k_max_objects)
                fail(where, "the scene would hold more than " + std::to_string(SceneLoader::k_max_objects) +
                                " objects (prefabs holding many instances of each other?)");
            obj = &scene_.create_object(n->get<std::string>(), parent);
        }
        if (auto n = j.find("name"); n != j.end()) {
            expect(*n, json::value_t::string, where + "/name", "a string");
            obj->set_name(n->get<std::string>());
        }
        if (auto t = j.find("tag"); t != j.end()) {
            expect(*t, json::value_t::string, where + "/tag", "a string");
            obj->set_tag(t->get<std::string>());
        }
        if (auto s = j.find("shown"); s != j.end()) {
            expect(*s, json::value_t::boolean, where + "/shown", "true or false");
            obj->set_shown(s->get<bool>());
        }
        if (auto s = j.find("survive_loads"); s != j.end()) {
            expect(*s, json::value_t::boolean, where + "/survive_loads", "true or false");
            // Only true has an effect: false on an instance leaves a prefab's true in force.
            if (s->get<bool>())
                obj->keep_across_loads();
        }
        if (auto t = j.find("transform"); t != j.end())
            transform(*obj, *t, where + "/transform");
        if (auto c = j.find("components"); c != j.end()) {
            expect(*c, json::value_t::array, where + "/components", "an array");
            for (size_t i = 0; i < c->size(); ++i)
                component(*obj, (*c)[i], where + "/components/" + std::to_string(i));
        }
        if (auto c = j.find("children"); c != j.end()) {
            expect(*c, json::value_t::array, where + "/children", "an array");
            // Passes file and ptr separately, since where already has the file name in front.
            for (size_t i = 0; i < c->size(); ++i)
                build_object((*c)[i], obj, file, ptr + "/children/" + std::to_string(i), depth + 1);
        }
        // Comes last so that paths can reach the children and components made above, and so that
        // these values are queued behind the prefab's own.
        if (auto o = j.find("overrides"); o != j.end()) {
            expect(*o, json::value_t::array, where + "/overrides", "an array");
            for (size_t i = 0; i < o->size(); ++i)
                override_fields(*obj, (*o)[i], where + "/overrides/" + std::to_string(i));
        }
        return *obj;
    }

    void transform(SceneObject& obj, const json& t, const std::string& where) {
        expect(t, json::value_t::object, where, "an object");
        auto vec = [&](const json& v, const std::string& w) {
            // All three elements are checked first because the library's get would throw its own
            // exception type for a non-number, without the place. Whole numbers such as [1, 2, 3]
            // are accepted.
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                fail(w, "expected [x, y, z]");
            return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        };
        // A key left out changes nothing, so an instance that gives only a position keeps the
        // prefab's rotation and scale.
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string w = where + "/" + ptr_key(it.key());
            if (it.key() == "position")
                obj.set_local_position(vec(it.value(), w));
            else if (it.key() == "rotation")
                obj.set_local_euler(vec(it.value(), w));
            else if (it.key() == "scale")
                obj.set_local_scale(vec(it.value(), w));
            else
                fail(w, "unknown key \"" + it.key() + "\" (position, rotation, scale)");
        }
    }

    void component(SceneObject& obj, const json& c, const std::string& where) {
        expect(c, json::value_t::object, where, "an object");
        auto t = c.find("type");
        if (t == c.end())
            fail(where, "missing \"type\"");
        expect(*t, json::value_t::string, where + "/type", "a component type name");
        const ComponentType* type = scene_.registry().find(t->get<std::string>());
        if (!type)
            fail(where + "/type", "unknown component type \"" + t->get<std::string>() + "\"");
        Component& comp = obj.add(*type);
        // The JSON library keeps object keys sorted, so fields are queued, and later assigned, in
        // key order rather than in the order written in the file.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string w = where + "/" + ptr_key(it.key());
            if (it.key() == "type")
                continue;
            // Applied at once, not queued. The key is taken before the field lookup, so a
            // registered field named "enabled" cannot be set from a scene file.
            if (it.key() == "enabled") {
                expect(it.value(), json::value_t::boolean, w, "true or false");
                comp.set_enabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* f = type->find_field(it.key());
            if (!f)
                fail(w, "unknown field \"" + it.key() + "\" of " + type->name());
            pending_.push_back({&comp, f, to_value(it.value()), w});
        }
    }

    void override_fields(SceneObject& root, const json& o, const std::string& where) {
        expect(o, json::value_t::object, where, "an object");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "path" && it.key() != "component" && it.key() != "fields")
                fail(where + "/" + ptr_key(it.key()),
                     "unknown key \"" + it.key() + "\" (path, component, fields)");
        SceneObject* target = &root;
        if (auto p = o.find("path"); p != o.end()) {
            expect(*p, json::value_t::string, where + "/path", "a path");
            // An empty path means the instance itself, like a missing one; resolve() would refuse
            // it.
            if (!p->get<std::string>().empty()) {
                try {
                    // Unlike a field value, this path is resolved during the first pass, so it
                    // reaches only objects already built: the instance's own tree or something
                    // earlier in the scene.
                    target = resolve(p->get<std::string>(), root);
                } catch (const FieldError& e) {
                    fail(where + "/path", e.what());
                }
            }
        }
        auto cn = o.find("component");
        if (cn == o.end())
            fail(where, "missing \"component\"");
        expect(*cn, json::value_t::string, where + "/component", "a component type name");
        Component* comp = nullptr;
        // Compares the registered type name exactly and takes the first match, so a base type's
        // name does not find a derived component, and a second component of the same type cannot
        // be addressed.
        for (auto& c : target->components())
            if (c->type().name() == cn->get<std::string>()) {
                comp = c.get();
                break;
            }
        if (!comp)
            fail(where + "/component", "object " + target->path() + " has no " + cn->get<std::string>());
        auto fs = o.find("fields");
        if (fs == o.end())
            fail(where, "missing \"fields\"");
        expect(*fs, json::value_t::object, where + "/fields", "an object");
        for (auto it = fs->begin(); it != fs->end(); ++it) {
            const std::string w = where + "/fields/" + ptr_key(it.key());
            if (it.key() == "enabled") {
                expect(it.value(), json::value_t::boolean, w, "true or false");
                comp->set_enabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* f = comp->type().find_field(it.key());
            if (!f)
                fail(w, "unknown field \"" + it.key() + "\" of " + comp->type().name());
            // Nothing already queued is removed. If the prefab queued speed 2 and this queues
            // speed 5, both are assigned in that order and 5 remains; an outer instance's override
            // is queued later still and wins. The replaced value is still assigned first, so a bad
            // path in it fails the load.
            pending_.push_back({comp, f, to_value(it.value()), w});
        }
    }

    void assign_fields() {
        // Queue order must be kept, since overrides rely on the last assignment winning. A
        // FieldError knows only the value, so the place is added here.
        for (auto& p : pending_) {
            try {
                p.field->assign(*p.component, p.value, *this);
            } catch (const FieldError& e) {
                fail(p.where, e.what());
            }
        }
    }

    SceneObject* resolve(const std::string& path, SceneObject& from) override {
        if (path.empty())
            throw FieldError("empty object path");
        if (path[0] == '/') {
            if (SceneObject* o = scene_.find_path(path))
                return o;
            throw FieldError("no object at path \"" + path + "\"");
        }
        // Relative: ".." and "." first, then names below the object reached (siblings may share a name).
        SceneObject* cur = &from;
        // From /house/hall, "../door/knob" moves cur up to /house and collects door and knob,
        // which are then looked up as /house/door/knob.
        std::vector<std::string> names;
        size_t pos = 0;
        // After a trailing '/' pos equals the size for one more round; substr then gives an empty
        // part, which is skipped, as are those of doubled slashes.
        while (pos <= path.size()) {
            size_t end = path.find('/', pos);
            if (end == std::string::npos)
                end = path.size();
            std::string part = path.substr(pos, end - pos);
            pos = end + 1;
            if (part.empty() || part == ".")
                continue;
            if (part == "..") {
                // Names are only collected here and cur has not moved down to them, so there is no
                // object yet from which to go up.
                if (!names.empty())
                    throw FieldError("path \"" + path + "\": \"..\" after a name");
                if (!cur->parent())
                    throw FieldError("path \"" + path + "\" goes above the scene root");
                cur = cur->parent();
                continue;
            }
            names.push_back(part);
        }
        // The path held only dots, so the object reached is returned directly, without a lookup by
        // name.
        if (names.empty())
            return cur;
        if (SceneObject* o = scene_.find_path(cur->path() + "/" + join(names)))
            return o;
        throw FieldError("no object at path \"" + path + "\"");
    }

    static std::string join(const std::vector<std::string>& names) {
        std::string out;
        for (auto& n : names)
            out += (out.empty() ? "" : "/") + n;
        return out;
    }

private:
    std::filesystem::path prefab_file(const std::string& name) const {
        return prefab_dir_ / (name + ".json");
    }

    const json& prefab(const std::string& name, const std::string& where) {
        // Only names that passed the checks below are ever stored, so a hit needs no second check.
        if (auto it = prefabs_.find(name); it != prefabs_.end())
            return it->second;
        // The name becomes a single file name in the prefab folder, so separators and ".." are
        // refused before a path is made from it.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
            name.find("..") != std::string::npos)
            fail(where, "bad prefab name \"" + name + "\"");
        auto file = prefab_file(name);
        std::error_code ec;
        // With the error code this call does not throw; a failed query counts as a missing prefab,
        // reported at the place that uses it. Read and parse errors name the prefab file instead.
        if (!std::filesystem::exists(file, ec))
            fail(where, "no prefab \"" + name + "\" (" + file.string() + ")");
        std::string text;
        if (const auto why = read_input_file(file, text))
            fail(file.string(), "cannot read the prefab file: it " + *why);
        return prefabs_.emplace(name, parse_document(text, file.string())).first->second;
    }

    Scene& scene_;
    std::filesystem::path prefab_dir_;
    std::vector<PendingField> pending_;
    // build_object holds a reference into one document while nested prefabs are added here. A
    // std::map does not move its entries on insertion; a container that does would leave that
    // reference dangling.
    std::map<std::string, json> prefabs_;
    size_t objects_ = 0;  // made so far, prefab contents included
};

}  // namespace

void SceneLoader::load_text(Scene& scene, std::string_view text, const std::string& source) const {
    const json doc = parse_document(text, source);
    // Nothing is cleared first: new roots go behind those the scene already holds. Absolute paths
    // can reach the older objects, but they do not count towards the object limit.
    Builder b(scene, prefab_dir_);
    b.build_root(doc, source);
    b.assign_fields();
}

void SceneLoader::load_file(Scene& scene, const std::filesystem::path& file) const {
    std::string text;
    if (const auto why = read_input_file(file, text))
        throw EngineError(file.string() + ": cannot read the scene file: it " + *why);
    load_text(scene, text, file.string());
}

}  // namespace pk
