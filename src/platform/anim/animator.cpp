/*
 * Runs a state machine whose states pose objects from key-framed clips. bind() turns the names in
 * the fields into pointers and indices, and on_enable(), play() and set_bool() run it first if it
 * has not been done. From then on advance() either takes one transition through enter(), or moves
 * time_ on, fires the events it passed and writes the pose. Event operations can call back into
 * the animator, so enter() raises generation_ and the code that fired them compares it to notice
 * that the state was entered anew.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/anim/anim_system.hpp"
#include "platform/app/log.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {

// state() returns a reference, so its answer for "no state" must outlive the call.
const std::string k_no_state;

// Three significant digits keep messages short: 0.5 gives "0.5", 12.345 gives "12.3".
std::string seconds_text(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(s));
    return buf;
}

}  // namespace

void FieldCodec<AnimTransition>::assign(AnimTransition& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& o = v.as_object();
    // Filled apart from dst, so a throw half way leaves dst untouched; keys left out keep the
    // struct's defaults.
    AnimTransition t;
    for (auto& [k, val] : o) {
        if (k == "from")
            t.from = val.as_string();
        else if (k == "to")
            t.to = val.as_string();
        else if (k == "when")
            t.when = val.as_string();
        else if (k == "is")
            t.is = val.as_bool();
        else
            throw FieldError("unknown key \"" + k + "\" in a transition (from, to, when, is)");
    }
    if (t.to.empty())
        throw FieldError("a transition needs \"to\"");
    if (t.from.empty())
        throw FieldError("a transition's \"from\" is empty (a state or \"any\")");
    dst = std::move(t);
}

void Animator::fail(const std::string& what) const {
    throw EngineError("Animator on " + object().path() + ": " + what);
}

AnimSystem& Animator::system() const {
    AnimSystem* s = scene().module<AnimSystem>();
    if (!s)
        fail("no animation system in this run");
    return *s;
}

// Works in locals and stores them only after every check has passed, so a throw leaves the earlier
// binding in place. Bound states point into clip_defs and the library, so clip_defs must not be
// resized afterwards without binding again.
void Animator::bind() {
    AnimSystem& sys = system();
    // Copies, because the `clip` shortcut rewrites them below while the fields stay as loaded.
    std::vector<std::string> names = states, clip_names = clips;
    if (!clip.empty()) {
        if (!states.empty() || !clips.empty())
            fail("set either \"clip\" or \"states\" with \"clips\", not both");
        names = {"default"};
        clip_names = {clip};
    }
    if (names.size() != clip_names.size())
        fail(std::to_string(names.size()) + " states but " + std::to_string(clip_names.size()) +
             " clips (one clip name per state, \"\" for none)");

    std::vector<BoundState> bound;
    for (size_t i = 0; i < names.size(); ++i) {
        BoundState s;
        s.name = names[i];
        if (s.name.empty())
            fail("state " + std::to_string(i) + " has an empty name");
        // Reserved: a transition's "from" uses this word for every state.
        if (s.name == "any")
            fail("\"any\" cannot name a state");
        for (auto& b : bound)
            if (b.name == s.name)
                fail("two states named \"" + s.name + "\"");
        const std::string& cn = clip_names[i];
        if (!cn.empty()) {
            // The loop has no break, so of several own clips with the same name the last one wins.
            for (auto& d : clip_defs)
                if (d.name == cn)
                    s.clip = &d;
            if (!s.clip)
                s.clip = sys.library().find(cn);
            if (!s.clip)
                fail("state \"" + s.name + "\" plays unknown clip \"" + cn + "\"");
            for (auto& tr : s.clip->tracks) {
                SceneObject* target = &object();
                size_t pos = 0;
                // Walks down one name at a time: "arm/hand" takes "arm", then "hand". Empty parts
                // and "." are skipped, so "." leaves the target at the animator's own object.
                while (pos < tr.path.size()) {
                    size_t end = tr.path.find('/', pos);
                    if (end == std::string::npos)
                        end = tr.path.size();
                    std::string part = tr.path.substr(pos, end - pos);
                    pos = end + 1;
                    if (part.empty() || part == ".")
                        continue;
                    target = target->child(part);
                    if (!target)
                        fail("clip \"" + cn + "\" animates \"" + tr.path +
                             "\", which is not below the object");
                }
                s.tracks.push_back({&tr, target});
            }
            // One binding is pushed per event, in clip order, because fire_events() uses the same
            // index for both lists.
            for (auto& ev : s.clip->events) {
                OpBinding b;
                for (auto& c : object().components()) {
                    if (!ev.component.empty() && c->type().name() != ev.component)
                        continue;
                    if (const OperationInfo* op = c->type().find_op(ev.op)) {
                        b = {c.get(), op, ev.arg};
                        break;
                    }
                }
                if (!b.bound())
                    fail("clip \"" + cn + "\": the event at " + seconds_text(ev.time) + " s calls \"" +
                         ev.op + "\"" + (ev.component.empty() ? "" : " of " + ev.component) +
                         ", which no component of the object has");
                s.events.push_back(b);
            }
        }
        bound.push_back(std::move(s));
    }

    auto index_of = [&](const std::string& n) -> int {
        for (size_t i = 0; i < bound.size(); ++i)
            if (bound[i].name == n)
                return static_cast<int>(i);
        // Differs from -1, which already means "any" in BoundTransition::from.
        return -2;
    };
    std::vector<BoundTransition> trans;
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimTransition& t = transitions[i];
        BoundTransition b;
        b.from = t.from == "any" ? -1 : index_of(t.from);
        b.to = index_of(t.to);
        if (b.from == -2)
            fail("transition " + std::to_string(i) + " starts from unknown state \"" + t.from + "\"");
        if (b.to < 0)
            fail("transition " + std::to_string(i) + " leads to unknown state \"" + t.to + "\"");
        b.when = t.when;
        b.is = t.is;
        trans.push_back(std::move(b));
    }

    bound_states_ = std::move(bound);
    bound_transitions_ = std::move(trans);
    // The pointers stay good because std::map never moves its entries and nothing here erases one.
    // try_emplace keeps a value that is already set, so binding again does not reset parameters.
    for (auto& t : bound_transitions_)
        if (!t.when.empty())
            t.param = &params_.try_emplace(t.when, false).first->second;
    for (auto& p : parameters)
        params_.try_emplace(p, false);
    // A repeated bind may leave fewer states than before; an index past the end becomes "no
    // state".
    if (current_ >= static_cast<int>(bound_states_.size()))
        current_ = -1;
    bound_ = true;
}

void Animator::set_bool(std::string_view name, bool v) {
    if (!bound_)
        bind();
    auto it = params_.find(name);
    if (it == params_.end()) {
        if (warned_.insert(std::string(name)).second)
            log().warning("Animator on " + object().path() + " has no parameter \"" + std::string(name) +
                          "\"");
        // Stored all the same, so get_bool() returns it and the next set finds it without a
        // warning.
        params_.emplace(std::string(name), v);
        return;
    }
    it->second = v;
}

bool Animator::get_bool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

const std::string& Animator::state() const {
    return current_ >= 0 ? bound_states_[static_cast<size_t>(current_)].name : k_no_state;
}

const AnimClip* Animator::current_clip() const {
    return current_ >= 0 ? bound_states_[static_cast<size_t>(current_)].clip : nullptr;
}

void Animator::play(std::string_view state_name) {
    if (!bound_)
        bind();
    for (size_t i = 0; i < bound_states_.size(); ++i)
        if (bound_states_[i].name == state_name) {
            // Unlike a transition, this restarts the state even when it is already playing.
            enter(static_cast<int>(i));
            return;
        }
    fail("no state named \"" + std::string(state_name) + "\"");
}

// Needs a valid index into bound_states_. The pose is written at once, at time 0, but events at 0
// wait for the next advance(), which sees fresh_.
void Animator::enter(int state) {
    current_ = state;
    time_ = 0;
    fresh_ = true;
    ++generation_;
    apply_pose();
}

void Animator::apply_pose() const {
    if (current_ < 0)
        return;
    const BoundState& s = bound_states_[static_cast<size_t>(current_)];
    for (const BoundTrack& bt : s.tracks) {
        switch (bt.track->property) {
        case AnimProperty::Position:
            bt.target->set_local_position(bt.track->sample_vec(time_));
            break;
        case AnimProperty::Rotation:
            bt.target->set_local_rotation(bt.track->sample_rot(time_));
            break;
        case AnimProperty::Scale:
            bt.target->set_local_scale(bt.track->sample_vec(time_));
            break;
        }
    }
}

// A state without a clip counts as done at once, and a looping clip is never done, so a transition
// without "when" cannot leave it.
bool Animator::clip_done() const {
    const AnimClip* c = current_clip();
    return !c || (!c->loop && time_ >= c->length);
}

// Covers times after `from` up to and including `to`, so adjoining steps neither miss nor repeat
// an event: one at 0.5 fires in the step 0.4 to 0.5, not in 0.5 to 0.6. `inclusive_from` adds the
// start itself. `generation` is the caller's value from before any call.
void Animator::fire_events(float from, float to, bool inclusive_from, unsigned generation) {
    const BoundState& s = bound_states_[static_cast<size_t>(current_)];
    if (!s.clip)
        return;
    const auto& evs = s.clip->events;
    for (size_t i = 0; i < evs.size(); ++i) {
        const float t = evs[i].time;
        const bool after_start = inclusive_from ? t >= from : t > from;
        if (!after_start || t > to)
            continue;
        s.events[i].call();
        // The operation may have switched state, or hidden or disabled the animator.
        if (generation != generation_ || !active())
            return;
    }
}

void Animator::advance(float dt) {
    if (current_ < 0)
        return;
    for (const BoundTransition& t : bound_transitions_) {
        // Skipping the current state keeps an "any" transition from restarting its target every
        // frame while its parameter still holds.
        if (t.to == current_ || (t.from >= 0 && t.from != current_))
            continue;
        // `param` is null when `when` is empty, so that test must come first. A clip's end is
        // noticed one frame after it is reached, when its last pose and events have already been
        // handled.
        if (t.when.empty() ? clip_done() : *t.param == t.is) {
            // The new state shows its start pose this frame, as an enabled animator does; its time runs
            // from the next frame.
            enter(t.to);
            return;
        }
    }
    const unsigned gen = generation_;
    const AnimClip* c = current_clip();
    // Read before it is cleared, so only the first step in a state includes events at its start
    // time.
    bool inclusive = fresh_;
    fresh_ = false;
    if (!c) {
        time_ += dt;
        return;
    }
    if (!c->loop) {
        const float from = time_;
        // Stops exactly at the length, which clip_done() tests for. Once there, later steps cover
        // an empty span and fire nothing.
        time_ = std::min(time_ + dt, c->length);
        if (!c->events.empty())
            fire_events(from, time_, inclusive, gen);
    } else {
        float from = time_, to = time_ + dt;
        // A frame far longer than the clip only fires the events of its last pass.
        if (to - from > 8 * c->length) {
            // With length 1, time 0.5 and dt 10, `to` is 10.5 and becomes 0.5, so only events from
            // 0 to 0.5 fire. This also bounds the loop below.
            from = 0;
            to = std::fmod(to, c->length);
            inclusive = true;
        }
        // Each turn finishes one pass. With length 1, time 0.8 and dt 0.5, it fires events after
        // 0.8 up to 1, then leaves 0 to 0.3 for the code below. The new pass includes 0, or an
        // event there would be lost.
        while (to >= c->length) {
            time_ = c->length;
            if (!c->events.empty())
                fire_events(from, c->length, inclusive, gen);
            if (gen != generation_ || !active())
                return;
            from = 0;
            to -= c->length;
            inclusive = true;
        }
        time_ = to;
        if (!c->events.empty())
            fire_events(from, to, inclusive, gen);
    }
    // If an event entered a state, enter() has already posed it; if it made the animator inactive,
    // the pose must hold.
    if (gen != generation_ || !active())
        return;
    apply_pose();
}

// Parameters are not reset here, so values set earlier can trigger a transition on the first
// advance().
void Animator::on_enable() {
    if (!bound_)
        bind();
    system().add(*this);
    if (!bound_states_.empty())
        enter(0);
}

void Animator::on_disable() {
    // Asks for the module directly because system() throws when there is none, and leaving must
    // work without it.
    if (AnimSystem* s = scene().module<AnimSystem>())
        s->remove(*this);
}

// Removing an animator that has already left the stage does nothing, so running this after
// on_disable() is harmless.
void Animator::destroyed() {
    on_disable();
}

void Animator::register_type(ComponentRegistry& r) {
    r.add<Animator>("Animator")
        .field("states", &Animator::states)
        .field("clips", &Animator::clips)
        .field("clip", &Animator::clip)
        .field("transitions", &Animator::transitions)
        .field("parameters", &Animator::parameters)
        .field("clip_defs", &Animator::clip_defs);
}

}  // namespace pk
