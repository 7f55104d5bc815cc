/*
 * Turns JSON into animation clips, samples their tracks and keeps clips by name. Text files, ready
 * values and inline fields all pass through clip_from(), which builds the tracks and events and
 * checks them. Faults are thrown as FieldError with the path of the bad value, and
 * AnimClipLibrary::parse() turns them into EngineError naming the source. Sampling relies on what
 * the reading ensures: a track has at least one key, and its key times never go down.
 */
#include "platform/anim/anim_clip.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/scene/json_value.hpp"

namespace pk {

namespace {

// `ptr` is the path from the clip's root, as in "/tracks/0/keys/1/0: a key time may not be
// negative". It is empty for the clip itself, which is shown as "/".
[[noreturn]] void bad(const std::string& ptr, const std::string& what) {
    throw FieldError((ptr.empty() ? std::string("/") : ptr) + ": " + what);
}

const std::map<std::string, Value>& object_at(const Value& v, const std::string& ptr) {
    if (v.kind() != Value::Kind::Object)
        bad(ptr, "expected an object, got " + v.describe());
    return v.as_object();
}

const std::vector<Value>& array_at(const Value& v, const std::string& ptr) {
    if (v.kind() != Value::Kind::Array)
        bad(ptr, "expected an array, got " + v.describe());
    return v.as_array();
}

float number_at(const Value& v, const std::string& ptr) {
    if (!v.is_number())
        bad(ptr, "expected a number, got " + v.describe());
    return static_cast<float>(v.as_number());
}

const std::string& string_at(const Value& v, const std::string& ptr) {
    if (v.kind() != Value::Kind::String)
        bad(ptr, "expected a string, got " + v.describe());
    return v.as_string();
}

// Refuses misspelt keys, which would otherwise be dropped in silence because opt() only looks for
// the names it is given.
void only_keys(const std::map<std::string, Value>& o, std::initializer_list<const char*> keys,
               const std::string& ptr) {
    for (auto& kv : o) {
        bool known = false;
        std::string list;
        for (const char* k : keys) {
            known = known || kv.first == k;
            list += (list.empty() ? "" : ", ") + std::string(k);
        }
        if (!known)
            bad(ptr + "/" + kv.first, "unknown key \"" + kv.first + "\" (" + list + ")");
    }
}

// Null means the key is absent. A key that is present with the wrong type is still returned, so
// the caller's type check reports it.
const Value* opt(const std::map<std::string, Value>& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

AnimTrack track_from(const Value& v, const std::string& ptr) {
    const auto& o = object_at(v, ptr);
    only_keys(o, {"path", "property", "keys"}, ptr);
    AnimTrack t;
    const Value* path = opt(o, "path");
    if (!path)
        bad(ptr, "missing \"path\" (\".\" for the animator's own object)");
    t.path = string_at(*path, ptr + "/path");
    if (t.path.empty())
        bad(ptr + "/path", "the path is empty (\".\" for the animator's own object)");
    // A track may only reach the animator's object and what lies below it, so absolute paths and
    // any path containing ".." are refused.
    if (t.path[0] == '/' || t.path.find("..") != std::string::npos)
        bad(ptr + "/path", "\"" + t.path + "\" must name the object or one below it");
    const Value* prop = opt(o, "property");
    if (!prop)
        bad(ptr, "missing \"property\"");
    const std::string& p = string_at(*prop, ptr + "/property");
    if (p == "position")
        t.property = AnimProperty::Position;
    else if (p == "rotation")
        t.property = AnimProperty::Rotation;
    else if (p == "scale")
        t.property = AnimProperty::Scale;
    else
        bad(ptr + "/property", "unknown property \"" + p + "\" (position, rotation, scale)");
    const Value* keys = opt(o, "keys");
    if (!keys)
        bad(ptr, "missing \"keys\"");
    const auto& arr = array_at(*keys, ptr + "/keys");
    // locate() reads the first and last key without checking, so an empty track must not get
    // through.
    if (arr.empty())
        bad(ptr + "/keys", "a track needs at least one key");
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string kp = ptr + "/keys/" + std::to_string(i);
        const auto& k = array_at(arr[i], kp);
        if (k.size() != 4)
            bad(kp, "expected [time, x, y, z], got " + std::to_string(k.size()) + " numbers");
        AnimKey key;
        key.time = number_at(k[0], kp + "/0");
        key.value = {number_at(k[1], kp + "/1"), number_at(k[2], kp + "/2"), number_at(k[3], kp + "/3")};
        if (key.time < 0)
            bad(kp + "/0", "a key time may not be negative");
        // Equal times are accepted and make a jump. With keys at 0, 1, 1 and 2, sampling heads for
        // the second key just before 1 and starts from the third at exactly 1.
        if (!t.keys.empty() && key.time < t.keys.back().time)
            bad(kp + "/0", "key times must rise (" + std::to_string(key.time) + " after " +
                               std::to_string(t.keys.back().time) + ")");
        // The quaternion is worked out once here, whatever the property, so sample_rot() need not
        // convert angles each time it samples.
        key.rotation = Quat::euler(key.value);
        t.keys.push_back(key);
    }
    return t;
}

// Only the time and the operation are required; component and argument keep the defaults of
// AnimEvent when left out.
AnimEvent event_from(const Value& v, const std::string& ptr) {
    const auto& o = object_at(v, ptr);
    only_keys(o, {"time", "op", "component", "arg"}, ptr);
    AnimEvent e;
    const Value* time = opt(o, "time");
    if (!time)
        bad(ptr, "missing \"time\"");
    e.time = number_at(*time, ptr + "/time");
    if (e.time < 0)
        bad(ptr + "/time", "an event time may not be negative");
    const Value* op = opt(o, "op");
    if (!op)
        bad(ptr, "missing \"op\"");
    e.op = string_at(*op, ptr + "/op");
    if (e.op.empty())
        bad(ptr + "/op", "the operation name is empty");
    if (const Value* c = opt(o, "component"))
        e.component = string_at(*c, ptr + "/component");
    if (const Value* a = opt(o, "arg")) {
        if (a->kind() != Value::Kind::Int)
            bad(ptr + "/arg", "expected an integer, got " + a->describe());
        e.arg = static_cast<int>(a->as_int());
    }
    return e;
}

// `named` says whether the value may carry a "name" key. Inline clips do; the others get their
// name from the caller, and for them the key is an unknown one.
AnimClip clip_from(const Value& v, std::string name, bool named) {
    const auto& o = object_at(v, "");
    if (named)
        only_keys(o, {"name", "length", "loop", "tracks", "events"}, "");
    else
        only_keys(o, {"length", "loop", "tracks", "events"}, "");
    AnimClip c;
    c.name = std::move(name);
    // The latest key or event time seen, used as the length when none is given: keys up to 1.2 and
    // an event at 1.5 make a clip of 1.5 s.
    float last = 0;
    if (const Value* tr = opt(o, "tracks")) {
        const auto& arr = array_at(*tr, "/tracks");
        for (size_t i = 0; i < arr.size(); ++i) {
            c.tracks.push_back(track_from(arr[i], "/tracks/" + std::to_string(i)));
            // track_from() guarantees a key, and the last one has the highest time.
            last = std::max(last, c.tracks.back().keys.back().time);
        }
    }
    if (const Value* ev = opt(o, "events")) {
        const auto& arr = array_at(*ev, "/events");
        for (size_t i = 0; i < arr.size(); ++i) {
            c.events.push_back(event_from(arr[i], "/events/" + std::to_string(i)));
            last = std::max(last, c.events.back().time);
        }
        // Sorting waits until all events are read, so the positions in error messages match the
        // input. The stable sort keeps events of equal time in the order they were written.
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    c.length = last;
    if (const Value* len = opt(o, "length")) {
        c.length = number_at(*len, "/length");
        if (c.length < 0)
            bad("/length", "the length may not be negative");
        // Only events are held to a given length; tracks may have keys beyond it. The events are
        // sorted by now, so the earliest one past the end is the one reported.
        for (size_t i = 0; i < c.events.size(); ++i)
            if (c.events[i].time > c.length)
                bad("/events", "event \"" + c.events[i].op + "\" at " + std::to_string(c.events[i].time) +
                                   " s lies past the clip's length " + std::to_string(c.length) + " s");
    }
    if (const Value* loop = opt(o, "loop")) {
        if (loop->kind() != Value::Kind::Bool)
            bad("/loop", "expected true or false, got " + loop->describe());
        c.loop = loop->as_bool();
    }
    // This needs the final length and loop flag, so it comes last. A looping clip whose keys all
    // lie at time 0 fails here unless it gives a length.
    if (c.loop && c.length <= 0)
        bad("/length", "a looping clip needs a length above 0");
    return c;
}

// Index of the key segment holding `t`, and how far along it `t` lies.
std::pair<size_t, float> locate(const std::vector<AnimKey>& keys, float t) {
    // Times outside the keys hold the nearest end. Both early returns give a fraction of 0, which
    // tells the samplers not to read the following key; after the last one there is none.
    if (keys.size() == 1 || t <= keys.front().time)
        return {0, 0.0f};
    if (t >= keys.back().time)
        return {keys.size() - 1, 0.0f};
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
    // upper_bound finds the first key later than `t`, so the segment starts one before it. For
    // keys at 0, 1 and 3 and t = 1.5 that is segment 1, and the fraction is 0.5 / 2 = 0.25.
    const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? (t - keys[i].time) / span : 1.0f};
}

}  // namespace

Vec3 AnimTrack::sample_vec(float t) const {
    auto [i, u] = locate(keys, t);
    // A fraction of 0 may come with the last index, so this return also keeps keys[i + 1] within
    // the list.
    if (u <= 0)
        return keys[i].value;
    return lerp(keys[i].value, keys[i + 1].value, u);
}

Quat AnimTrack::sample_rot(float t) const {
    auto [i, u] = locate(keys, t);
    if (u <= 0)
        return keys[i].rotation;
    // Normalising keeps rounding in the interpolation from leaving a quaternion that is not of
    // unit length.
    return slerp(keys[i].rotation, keys[i + 1].rotation, u).normalized();
}

// A FieldError passes straight through to the caller, who knows where the value came from; parse()
// adds the source itself.
AnimClip anim_clip_from_value(const Value& v, std::string name) {
    return clip_from(v, std::move(name), false);
}

AnimClip AnimClipLibrary::parse(std::string_view text, std::string name, const std::string& source) {
    // The depth is checked on the text, so neither the parser nor to_value() meets nesting beyond
    // the limit.
    if (const auto deep = json_depth_problem(text))
        throw EngineError(source + ": " + *deep);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // parse_error, and out_of_range for a number too large
        throw EngineError(source + ": not valid JSON: " + e.what());
    }
    // The path from the FieldError is kept behind the source, as in "walk.json: /tracks/0: missing
    // "keys"".
    try {
        return clip_from(to_value(doc), std::move(name), false);
    } catch (const FieldError& e) {
        throw EngineError(source + ": " + e.what());
    }
}

AnimClipLibrary AnimClipLibrary::load(const std::filesystem::path& dir) {
    AnimClipLibrary lib;
    std::error_code ec;
    // A folder that does not exist gives an empty library, not an error, so a run may have no
    // clips.
    if (!std::filesystem::is_directory(dir, ec))
        return lib;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // If the folder cannot be opened the loop simply runs zero times; this check tells that apart
    // from an empty folder.
    if (ec)
        throw EngineError(dir.string() + ": cannot list the animation folder: " + ec.message());
    // Directory order is unspecified. Sorting makes the load order, and so the first bad file
    // reported, the same on every run.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string text;
        if (const auto why = read_input_file(f, text))
            throw EngineError(f.string() + ": cannot read the clip file: it " + *why);
        // The file's stem becomes the clip's name: walk.json is found as "walk". One bad file
        // fails the whole load.
        lib.add(parse(text, f.stem().string(), f.string()));
    }
    return lib;
}

void AnimClipLibrary::add(AnimClip clip) {
    // The name is copied out first because the clip that holds it is moved in the same call. A
    // clip added under a name already in use replaces the earlier one.
    std::string name = clip.name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

const AnimClip* AnimClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

void FieldCodec<AnimClip>::assign(AnimClip& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& o = object_at(v, "");
    const Value* name = opt(o, "name");
    if (!name)
        bad("", "an inline clip needs a \"name\"");
    const std::string& n = string_at(*name, "/name");
    if (n.empty())
        bad("/name", "the clip name is empty");
    // clip_from() finishes before the assignment, so a clip that fails its checks leaves `dst` as
    // it was.
    dst = clip_from(v, n, true);
}

}  // namespace pk
