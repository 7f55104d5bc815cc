#pragma once
// Animation clips: procedural poses of an animator's child objects, as key frames in data.
//
// A clip file is data/anim/NAME.json (the clip is named after the file):
//
//     {"length": 1.0, "loop": false,
//      "tracks": [{"path": "lid", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, -90, 0, 0]]},
//                 {"path": ".", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0.5, 0]]}],
//      "events": [{"time": 0.5, "op": "HideDoorLock"},
//                 {"time": 0.9, "op": "open_door", "component": "DoorControl", "arg": 2}]}
//
// - length: seconds; when left out, the time of the last key or event. A looping clip needs length > 0.
// - tracks: `path` is relative to the animator's object ("." is the object itself, "arm/hand" a grandchild);
//   `property` is position, rotation (Euler degrees, turned through quaternion slerp, so keys more than
//   180 degrees apart take the short way) or scale; `keys` are [time, x, y, z] in rising time order, values
//   local to the object's parent. Between keys the value is interpolated linearly; before the first and after
//   the last key it holds.
// - events: at `time` the named operation is called on the first component of the animator's object that
//   has it (or on the component of type `component`), with integer `arg` when the operation takes one. An
//   event fires once each time the playback passes its time (once per pass for a looping clip).
//
// The same object, with a "name" added, can stand inline in an Animator's `clip_defs` field.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

enum class AnimProperty { Position, Rotation, Scale };

struct AnimKey {
    float time = 0;
    Vec3 value;     // position, scale or Euler degrees
    Quat rotation;  // the Euler value as a quaternion (rotation tracks)
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // at least one, in rising time order

    // The interpolated value at `t` (position and scale tracks).
    Vec3 sample_vec(float t) const;
    // The interpolated rotation at `t` (rotation tracks).
    Quat sample_rot(float t) const;
};

struct AnimEvent {
    float time = 0;
    std::string op;
    std::string component;  // type name, or empty for any component having `op`
    int arg = 0;
};

struct AnimClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in rising time order
};

// Reads a clip from its JSON form (as a Value); throws FieldError("/json/pointer: what is wrong").
AnimClip anim_clip_from_value(const Value& v, std::string name);

// A set of clips by name.
class AnimClipLibrary {
public:
    // Reads every *.json file of `dir` (not its sub-folders), each one clip named after the file; a missing
    // folder gives an empty library. A bad file throws EngineError("FILE: /json/pointer: what is wrong").
    static AnimClipLibrary load(const std::filesystem::path& dir);
    // Reads one clip from JSON text; `source` names it in error messages.
    static AnimClip parse(std::string_view json, std::string name, const std::string& source);

    // Adds or replaces a clip.
    void add(AnimClip clip);
    // The clip of that name, or null.
    const AnimClip* find(std::string_view name) const;
    // Number of clips.
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, AnimClip, std::less<>> clips_;
};

template <>
struct FieldCodec<AnimClip> {
    // A clip object with its "name", as in a clip file.
    static void assign(AnimClip& dst, const Value& v, RefResolver&, SceneObject&);
};

}  // namespace pk
