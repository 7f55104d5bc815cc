#include "platform/audio/audio_system.hpp"

#include <string>

#include "platform/app/log.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

AudioSystem::AudioSystem(Log& log, bool headless) : log_(log) {
    if (!headless) {
        std::string why;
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

void AudioSystem::play(AudioSource& src) {
    const AudioClip& c = clip_of(src);
    mixer_.play(src.voice_id(), c, src.volume, src.loop);
    backend_->voice_changed(src, true);
}

void AudioSystem::stop(AudioSource& src) {
    if (mixer_.stop(src.voice_id()))
        backend_->voice_changed(src, false);
}

void AudioSystem::scene_loaded(Scene& scene) {
    for (AudioSource* src : scene.all_of<AudioSource>()) {
        if (src->clip.empty())
            throw EngineError("AudioSource on " + src->object().path() + " has no clip");
        if (!is_audio_clip_name(src->clip))
            clip_of(*src);  // throws with the list of clips
        if (!(src->volume >= 0 && src->volume <= 1))
            throw EngineError("AudioSource on " + src->object().path() + ": volume " +
                              std::to_string(src->volume) + " is outside 0..1");
    }
}

void AudioSystem::scene_unloading(Scene& scene) {
    for (AudioSource* src : scene.all_of<AudioSource>())
        stop(*src);
}

void AudioSystem::late_update(Scene& scene, double /*dt*/) {
    if (backend_->is_null())
        mixer_.advance(scene.time().unscaled_delta());
}

void register_audio_components(ComponentRegistry& registry) {
    AudioSource::register_type(registry);
}

void install_audio(Engine& engine, bool headless) {
    if (!headless)
        ClipBank::shared().synthesize_all();
    engine.add_module(std::make_unique<AudioSystem>(engine.log(), headless));
}

}  // namespace pk
