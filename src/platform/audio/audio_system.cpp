/*
 * Turns play and stop requests into mixer voices, and keeps those voices panned as the listener
 * and their objects move. A play resolves its clip, settles volume, pitch and pan, records the
 * voice's place if it has one, starts it in the mixer and then reports it to the backend and the
 * play listener. Places and engine voices are kept in lists beside the mixer, matched by voice id
 * and pruned once the mixer says a voice has ended. Unloading a scene stops its sources and the
 * engine voices, so no place still points at a source.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/log.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

// Height is ignored. With forward (0, 0, 1) the listener's right is +x, so a sound 3 to the right
// and 4 ahead has length 5 and pans to 3 / 5 = 0.6; one 0.5 straight to the right gives 1 * 0.5 =
// 0.5.
float spatial_pan(const AudioListener& ears, Vec3 from) {
    const float dx = from.x - ears.position.x, dz = from.z - ears.position.z;
    const float fl = std::hypot(ears.forward.x, ears.forward.z);
    const float len = std::hypot(dx, dz);
    // A listener looking straight up or down, or a sound level with the head's own spot, has no
    // bearing; returning here also avoids dividing by zero.
    if (fl < 1e-6f || len < 1e-6f)
        return 0;
    // The listener's right on the ground plane is its forward turned a quarter to the right.
    const float rx = ears.forward.z / fl, rz = -ears.forward.x / fl;
    const float side = (dx * rx + dz * rz) / len;
    return std::clamp(side * std::min(1.0f, len), -1.0f, 1.0f);
}

// With near 2 and far 10, a distance of 6 gives k = 4 / 8 = 0.5 and a gain of 0.25.
float distance_gain(float near, float far, float distance) {
    if (far <= 0 || far <= near)
        return 1;
    const float k = std::clamp((far - distance) / (far - near), 0.0f, 1.0f);
    return k * k;
}

AudioSystem::AudioSystem(Log& log, bool headless) : log_(log) {
    if (!headless) {
        std::string why;
        // A null result is no error: the reason is logged and the null backend below takes over,
        // so backend_ is set whichever way this goes.
        backend_ = make_device_audio(mixer_, why);
        if (!backend_)
            log_.warning("no sound device (" + why + "); the game runs silent");
    }
    if (!backend_)
        backend_ = make_null_audio();
}

AudioSystem::~AudioSystem() {
    // The device thread must stop before the mixer it renders goes away.
    backend_.reset();
}

void AudioSystem::set_listener_volume(float v) {
    mixer_.set_listener_volume(v);
}

float AudioSystem::listener_volume() const {
    return mixer_.listener_volume();
}

const AudioClip* AudioSystem::find_clip(std::string_view name) const {
    return ClipBank::shared().find(name);
}

const AudioClip& AudioSystem::clip_of(const AudioSource& src) const {
    if (src.clip.empty())
        throw EngineError("AudioSource on " + src.object().path() + " has no clip");
    const AudioClip* c = find_clip(src.clip);
    if (!c) {
        std::string known;
        for (auto& n : audio_clip_names())
            known += (known.empty() ? "" : ", ") + n;
        throw EngineError("AudioSource on " + src.object().path() + ": unknown audio clip \"" + src.clip +
                          "\" (clips: " + known + ")");
    }
    return *c;
}

void AudioSystem::tell(Scene& scene, const SoundEvent& e) {
    backend_->voice_changed(e);
    if (e.play && on_play_)
        on_play_(scene, e);
}

// Keeps at most one entry per voice: a source that restarts has the same id, so its old entry is
// overwritten.
void AudioSystem::place(uint64_t voice, const AudioSource* follows, Vec3 at) {
    for (Placed& p : placed_)
        if (p.voice == voice) {
            p = {voice, follows, at};
            return;
        }
    placed_.push_back({voice, follows, at});
}

void AudioSystem::unplace(uint64_t voice) {
    std::erase_if(placed_, [&](const Placed& p) { return p.voice == voice; });
}

void AudioSystem::play(AudioSource& src, const PlayOptions& how) {
    const AudioClip& c = clip_of(src);
    // Scales a 32-bit draw by 2^-32 to 0..1. A pitch_spread of 0.05 then multiplies the pitch by
    // 0.95 to 1.05, while a volume_spread can only lower the volume.
    auto draw = [&] { return static_cast<float>(vary_.next()) * (1.0f / 4294967296.0f); };
    VoiceStart start;
    start.volume = src.volume;
    start.loop = src.loop;
    start.bus = src.bus;
    start.pitch = src.pitch;
    start.delay = how.delay;
    if (how.pitch_spread > 0)
        start.pitch *= 1 + how.pitch_spread * (2 * draw() - 1);
    if (how.volume_spread > 0)
        start.volume *= 1 - how.volume_spread * draw();
    // Must come before heard_from(), which reads at_ to choose between the given place and the
    // object's.
    src.at_ = how.at;
    const std::optional<Vec3> from = src.heard_from();
    if (from) {
        start.pan = pan_at(*from);
        if (listener_)
            start.volume *= distance_gain(how.near, how.far, distance(*from, listener_->position));
        // A play with its own place stays there even if the object moves; otherwise the entry
        // follows the source.
        place(src.voice_id(), how.at ? nullptr : &src, *from);
    } else {
        // An earlier play of this source may have had a place; left in the list, it would make
        // set_listener pan this one.
        unplace(src.voice_id());
    }
    mixer_.play(src.voice_id(), c, start);
    tell(src.scene(), {src.clip, src.object().name(), true, src.scene().time().time(), from, start.pan,
                       start.volume, src.voice_id(), start.pitch, start.delay});
}

void AudioSystem::stop(AudioSource& src) {
    unplace(src.voice_id());
    // A one-shot that already ended by itself reports no stop, as the mixer returns false for it.
    if (mixer_.stop(src.voice_id()))
        tell(src.scene(),
             {src.clip, src.object().name(), false, src.scene().time().time(), {}, 0, 0, src.voice_id()});
}

uint64_t AudioSystem::play_clip(Scene& scene, std::string_view clip, std::string_view owner,
                                const VoiceStart& how, std::optional<Vec3> at) {
    const AudioClip* c = find_clip(clip);
    if (!c)
        throw EngineError("no audio clip \"" + std::string(clip) + "\" for " + std::string(owner));
    const uint64_t voice = AudioSource::new_voice_id();
    VoiceStart start = how;
    if (at) {
        start.pan = pan_at(*at);
        place(voice, nullptr, *at);
    }
    mixer_.play(voice, *c, start);
    engine_voices_.push_back({voice, std::string(clip), std::string(owner)});
    tell(scene, {clip, owner, true, scene.time().time(), at, start.pan, start.volume, voice, start.pitch,
                 start.delay});
    return voice;
}

void AudioSystem::stop_voice(Scene& scene, uint64_t voice) {
    unplace(voice);
    auto it = std::find_if(engine_voices_.begin(), engine_voices_.end(),
                           [&](const EngineVoice& v) { return v.voice == voice; });
    if (it == engine_voices_.end())
        return;
    // Moved out before the erase, because the stop event below still needs the clip and owner
    // names.
    const EngineVoice gone = std::move(*it);
    engine_voices_.erase(it);
    if (mixer_.stop(voice))
        tell(scene, {gone.clip, gone.owner, false, scene.time().time(), {}, 0, 0, voice});
}

void AudioSystem::set_listener(const AudioListener& ears) {
    listener_ = ears;
    // Ended voices go first, so only sounding ones are panned. Voices still waiting out a delay
    // count as playing and keep their place. Distance gain is not revisited here; it was settled
    // when the play began.
    std::erase_if(placed_, [&](const Placed& p) { return !mixer_.is_playing(p.voice); });
    for (Placed& p : placed_) {
        if (p.follows)
            p.at = p.follows->object().position();
        mixer_.set_pan(p.voice, spatial_pan(ears, p.at));
    }
}

void AudioSystem::scene_loaded(Scene& scene) {
    for (AudioSource* src : scene.all_of<AudioSource>()) {
        if (src->clip.empty())
            throw EngineError("AudioSource on " + src->object().path() + " has no clip");
        // The name is checked first because clip_of looks the clip up, which would synthesize a
        // known one on first use.
        if (!is_audio_clip_name(src->clip))
            clip_of(*src);  // throws with the list of clips
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
        if (!(src->volume >= 0 && src->volume <= 1))
            throw EngineError("AudioSource on " + src->object().path() + ": volume " +
                              std::to_string(src->volume) + " is outside 0..1");
    }
}

void AudioSystem::scene_unloading(Scene& scene) {
    for (AudioSource* src : scene.all_of<AudioSource>())
        stop(*src);
    // stop_voice erases the entry it is given, which is what ends this loop.
    while (!engine_voices_.empty())
        stop_voice(scene, engine_voices_.back().voice);
    placed_.clear();
}

void AudioSystem::late_update(Scene& scene, double /*dt*/) {
    // A device moves the voices on from its own thread, so advancing them here as well would count
    // the time twice.
    if (backend_->is_null())
        backend_->advance(mixer_, scene.time().unscaled_delta());
    // Engine voices that played to their end are forgotten.
    std::erase_if(engine_voices_, [&](const EngineVoice& v) { return !mixer_.is_playing(v.voice); });
}

void register_audio_components(ComponentRegistry& registry) {
    AudioSource::register_type(registry);
}

void install_audio(Engine& engine, bool headless) {
    // Synthesizing up front keeps the first play of each clip from doing that work in the middle
    // of a frame.
    if (!headless)
        ClipBank::shared().synthesize_all();
    engine.add_module(std::make_unique<AudioSystem>(engine.log(), headless));
}

}  // namespace pk
