#pragma once
// A level's walkthrough, kept in data: the autopilot's steps, one JSON object each.
//
//     {"steps": [{"do": "tap", "target": "/ui/briefing/ok_btn"},
//                {"do": "walk_to", "target": "/house/spots/teacher_table", "tolerance": 0.6},
//                {"do": "face", "target": "/level/m1l1/mouse_trap"}, {"do": "action"},
//                {"do": "wait", "seconds": 1.5}, {"do": "wait_shown", "target": "/x", "seconds": 30}]}
//
// "do" is walk_to (a "target" path or a "point" [x, y, z]), face, action, tap, tap_if_shown, wait,
// wait_shown, wait_hidden, and the waits on a watcher:
//
//     {"do": "wait_clear", "target": "/teachers/t/teacher", "point": [x, y, z], "distance": 6, "seconds": 90}
//     {"do": "wait_near", "target": "/teachers/t/teacher", "point": [x, y, z], "distance": 3, "seconds": 90}
//
// wait_clear goes on once she is farther than "distance" from "point" and not facing it ("facing": false
// drops that condition); wait_near once she is within "distance" of it. A bad file is refused with the
// file, the JSON pointer and what is wrong.

#include <filesystem>
#include <string>
#include <string_view>

namespace pk {

class Autopilot;

// Adds the steps of the walkthrough file to `pilot`; throws EngineError naming the file and place.
void load_walkthrough(Autopilot& pilot, const std::filesystem::path& file);
// The same from JSON text; `source` names it in errors.
void load_walkthrough_text(Autopilot& pilot, std::string_view text, const std::string& source);

}  // namespace pk
