/*
 * Turns a JSON list of steps into calls on the autopilot, checking keys, types and ranges on the
 * way. Each step is handed over as soon as it has passed its checks, so an error in step 3 is
 * thrown with steps 0 to 2 already added to the pilot. Errors carry the source name and a JSON
 * pointer that grows as the checks go deeper, such as "a.json: /steps/2" and then "a.json:
 * /steps/2/do".
 */
#include "platform/player/walkthrough.hpp"

#include <nlohmann/json.hpp>

#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/player/autopilot.hpp"

namespace pk {

namespace {

using json = nlohmann::json;

// Must never return: the callers go on to use the iterator or value they have just tested, with no
// else branch.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw EngineError(where + ": " + what);
}

std::string need_string(const json& step, const char* key, const std::string& where) {
    auto it = step.find(key);
    if (it == step.end())
        fail(where, std::string("missing \"") + key + "\"");
    if (!it->is_string())
        fail(where + "/" + key, "expected a string");
    return it->get<std::string>();
}

// An absent key yields `fallback` unless `required` is set; a key that is present must hold a
// valid number either way.
double need_number(const json& step, const char* key, const std::string& where, double fallback,
                   bool required) {
    auto it = step.find(key);
    if (it == step.end()) {
        if (required)
            fail(where, std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!it->is_number())
        fail(where + "/" + key, "expected a number");
    double v = it->get<double>();
    // Written as !(v >= 0) so that a NaN would fail too. The upper bound also keeps the later
    // casts to float finite.
    if (!(v >= 0) || v > 1e6)
        fail(where + "/" + key, "expected a number from 0 to 1000000");
    return v;
}

// Coordinates may be negative, so they do not go through need_number() and its range check.
Vec3 need_point(const json& step, const std::string& where) {
    auto it = step.find("point");
    if (it == step.end())
        fail(where, "missing \"point\"");
    const json& p = *it;
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        fail(where + "/point", "expected [x, y, z]");
    return Vec3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

}  // namespace

void load_walkthrough_text(Autopilot& pilot, std::string_view text, const std::string& source) {
    // Comes before the parse, so text with a depth problem never reaches the parser.
    if (const auto deep = json_depth_problem(text))
        fail(source, *deep);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // parse_error, and out_of_range for a number too large
        fail(source, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array())
        fail(source, "expected {\"steps\": [...]}");
    const json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where = source + ": /steps/" + std::to_string(i);
        const json& st = steps[i];
        if (!st.is_object())
            fail(where, "expected an object");
        // Without this check a misspelt optional key, say "tolerence", would silently leave the
        // default in force. The list covers the keys of all step kinds together; "note" is
        // accepted but not read below.
        for (auto it = st.begin(); it != st.end(); ++it)
            if (it.key() != "do" && it.key() != "target" && it.key() != "point" && it.key() != "tolerance" &&
                it.key() != "seconds" && it.key() != "distance" && it.key() != "facing" && it.key() != "note")
                fail(where + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        const std::string what = need_string(st, "do", where);
        if (what == "walk_to") {
            float tol = static_cast<float>(need_number(st, "tolerance", where, 0.45, false));
            // A point wins when both are given, and "target" is then not looked at.
            if (st.contains("point")) {
                pilot.walk_to(need_point(st, where), tol);
            } else {
                pilot.walk_to(need_string(st, "target", where), tol);
            }
        } else if (what == "face") {
            pilot.face(need_string(st, "target", where));
        } else if (what == "action") {
            pilot.press_action();
        } else if (what == "tap") {
            pilot.tap(need_string(st, "target", where));
        } else if (what == "tap_if_shown") {
            pilot.tap_if_shown(need_string(st, "target", where));
        } else if (what == "wait") {
            // The length is required here, so the fallback of 0 is never used; the waits with a
            // condition below have a default limit instead.
            pilot.wait(need_number(st, "seconds", where, 0, true));
        } else if (what == "wait_shown") {
            pilot.wait_shown(need_string(st, "target", where), need_number(st, "seconds", where, 30, false));
        } else if (what == "wait_hidden") {
            pilot.wait_hidden(need_string(st, "target", where), need_number(st, "seconds", where, 30, false));
        } else if (what == "wait_clear" || what == "wait_near") {
            // Watcher, point and distance have no sensible default and must be given; only the
            // time limit may be left out, and is then 120 seconds.
            const std::string watcher = need_string(st, "target", where);
            const Vec3 p = need_point(st, where);
            const float d = static_cast<float>(need_number(st, "distance", where, 0, true));
            const double seconds = need_number(st, "seconds", where, 120, false);
            if (what == "wait_near") {
                // Refused rather than ignored, since the key would have no effect on this step.
                if (st.contains("facing"))
                    fail(where + "/facing", "only wait_clear takes \"facing\"");
                pilot.wait_near(watcher, p, d, seconds);
            } else {
                bool facing = true;
                // `st` is const, and operator[] on a const JSON object requires the key to exist,
                // so contains() has to come first.
                if (st.contains("facing")) {
                    if (!st["facing"].is_boolean())
                        fail(where + "/facing", "expected true or false");
                    facing = st["facing"].get<bool>();
                }
                pilot.wait_clear(watcher, p, d, seconds, facing);
            }
        } else {
            // A new step kind needs a branch above and its name in this message.
            fail(where + "/do",
                 "unknown step \"" + what +
                     "\" (walk_to, face, action, tap, tap_if_shown, wait, wait_shown, wait_hidden, "
                     "wait_clear, wait_near)");
        }
    }
}

void load_walkthrough(Autopilot& pilot, const std::filesystem::path& file) {
    std::string text;
    if (const auto why = read_input_file(file, text))
        throw EngineError(file.string() + ": cannot read the walkthrough: it " + *why);
    load_walkthrough_text(pilot, text, file.string());
}

}  // namespace pk
