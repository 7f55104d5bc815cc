/*
 * Turns sounds that were heard into short-lived caption lines and shows them in a text widget. A
 * table maps clip names to captions; a clip that passes its entry's filters gets a direction mark
 * and joins the list, oldest line first. Expiry and repeat limits both run on one clock that adds
 * up unscaled frame time, so they do not follow the game's time scale. The strip component reads
 * the list on each update and keeps no copy of its own.
 */
#include "platform/prefs/captions.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.hpp"
#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

// A value is either the caption itself or an object with "text" and options. One bad entry throws,
// so no partly filled table is returned.
std::map<std::string, CaptionEntry> Captions::read_table(const std::filesystem::path& file) {
    std::string text;
    if (const auto why = read_input_file(file, text))
        throw EngineError("cannot read captions " + file.string() + ": it " + *why);
    if (const auto deep = json_depth_problem(text))
        throw EngineError(file.string() + ": " + *deep);
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw EngineError(file.string() + ": expected one JSON object of clip name to caption");
    std::map<std::string, CaptionEntry> table;
    for (const auto& [clip, caption] : doc.items()) {
        const std::string where = file.string() + ": caption of \"" + clip + "\"";
        CaptionEntry entry;
        // Points at the short form first and is moved to the "text" member for the object form, so
        // one check below serves both.
        const nlohmann::json* text = &caption;
        if (caption.is_object()) {
            for (const auto& [key, value] : caption.items())
                if (key != "text" && key != "placed_only" && key != "every")
                    throw EngineError(
                        where +
                        std::string(": unknown key \"").append(key).append("\" (text, placed_only, every)"));
            if (!caption.contains("text"))
                throw EngineError(where + " must be a non-empty text");
            text = &caption["text"];
            if (caption.contains("placed_only")) {
                if (!caption["placed_only"].is_boolean())
                    throw EngineError(where + ": placed_only must be true or false");
                entry.placed_only = caption["placed_only"].get<bool>();
            }
            if (caption.contains("every")) {
                const auto& every = caption["every"];
                if (!every.is_number() || every.get<double>() < 0)
                    throw EngineError(where + ": every must be a number of seconds, 0 or more");
                entry.every = every.get<double>();
            }
        }
        if (!text->is_string() || text->get<std::string>().empty())
            throw EngineError(where + " must be a non-empty text");
        if (!is_audio_clip_name(clip))
            throw EngineError(file.string() + ": \"" + clip + "\" is not a sound clip of the game");
        entry.text = text->get<std::string>();
        table[clip] = std::move(entry);
    }
    return table;
}

void Captions::set_enabled(bool on) {
    enabled_ = on;
    // Lines still showing would otherwise remain in the list while captions are off.
    if (!on)
        lines_.clear();
}

// Facing +Z, right is +X: a source at (3, 0, 0) from the origin gives ahead 0, side 3 and an angle
// of 90 degrees to the right. Height plays no part. A forward tilted up or down shrinks ahead and
// side alike, so the angle holds.
std::string Captions::with_side(const std::string& caption, Vec3 at, Vec3 forward, Vec3 from) {
    Vec3 d = from - at;
    // On the ground plane: the listener's right is forward turned a quarter to the right (y up).
    Vec3 right{forward.z, 0, -forward.x};
    float ahead = d.x * forward.x + d.z * forward.z;
    float side = d.x * right.x + d.z * right.z;
    if (std::abs(side) < 1e-4f && ahead >= 0)
        return caption;
    float degrees = std::atan2(std::abs(side), ahead) * 180.0f / 3.14159265f;
    if (degrees < k_ahead_degrees)
        return caption;
    // A source exactly behind has side 0 and an angle of 180 degrees, and takes the left mark.
    return side > 0 ? caption + " >" : "< " + caption;
}

void Captions::heard(Scene& scene, std::string_view clip, std::optional<Vec3> from) {
    if (!enabled_)
        return;
    auto it = table_.find(std::string(clip));
    if (it == table_.end())
        return;
    const CaptionEntry& entry = it->second;
    if (entry.placed_only && !from)
        return;
    // With every = 5 and a caption at 10.0, a repeat at 12.0 is dropped and one at 15.0 is shown.
    // A dropped repeat does not restart the period, so a constantly repeating sound still gets its
    // caption from time to time.
    if (entry.every > 0) {
        auto last = last_shown_.find(it->first);
        if (last != last_shown_.end() && now_ - last->second < entry.every)
            return;
        last_shown_[it->first] = now_;
    }
    std::string text = entry.text;
    if (from) {
        // Heard from where the player looks from: the camera drawn now.
        Camera* best = nullptr;
        // The highest priority wins among active cameras, and the first one found wins a tie. With
        // no active camera the caption stays unmarked.
        for (Camera* c : scene.all_of<Camera>())
            if (c->active() && (!best || c->priority > best->priority))
                best = c;
        if (best)
            text = with_side(text, best->object().position(), best->object().forward(), *from);
    }
    // The same caption again refreshes its line instead of stacking.
    std::erase_if(lines_, [&](const Line& l) { return l.text == text; });
    // The match above includes the mark, so the same caption heard from left and right takes two
    // lines. A refreshed line moves to the end, which keeps the front one the first to expire.
    lines_.push_back({std::move(text), now_ + k_seconds});
    // One line is added per call, so removing one is enough to restore the limit.
    if (lines_.size() > k_max_lines)
        lines_.erase(lines_.begin());
}

std::vector<std::string> Captions::lines() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        out.push_back(l.text);
    return out;
}

void Captions::late_update(Scene& scene, double) {
    now_ += scene.time().unscaled_delta();
    std::erase_if(lines_, [&](const Line& l) { return l.until <= now_; });
}

void Captions::scene_unloading(Scene&) {
    // The clock and the last-shown times carry on, so a repeat limit still counts across a scene
    // change.
    lines_.clear();
}

void CaptionStrip::update() {
    auto* text = object().get<Text>();
    auto* captions = scene().module<Captions>();
    if (!text || !captions)
        return;
    std::string joined;
    for (const std::string& l : captions->lines())
        joined += (joined.empty() ? "" : "\n") + l;
    // Sets the text only when it differs, which includes clearing it once the last line has
    // expired.
    if (joined != text->text)
        text->set_text(std::move(joined));
}

void CaptionStrip::register_type(ComponentRegistry& r) {
    r.add<CaptionStrip>("CaptionStrip");
}

}  // namespace pk
