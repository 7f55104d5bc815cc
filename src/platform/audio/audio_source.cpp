/*
 * Gives a scene object one voice in the mixer: requests go to the scene's AudioSystem, which
 * starts and stops the clip under this source's id. Becoming active may start the clip; being
 * hidden, switched off or destroyed stops it. Playing without an audio system throws, whereas
 * stopping does nothing then and the queries report silence.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <atomic>

#include "platform/audio/audio_system.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {
// Sources and the engine's own sounds draw from this one counter, so they never share an entry in
// the mixer's voice table. It starts at 1, which leaves Voice's default id of 0 unused.
std::atomic<uint64_t> next_voice_id{1};
}

AudioSource::AudioSource() : id_(new_voice_id()) {}

uint64_t AudioSource::new_voice_id() {
    return next_voice_id.fetch_add(1);
}

AudioSystem* AudioSource::system() const {
    return scene().module<AudioSystem>();
}

void AudioSource::play() {
    play(PlayOptions{});
}

void AudioSource::play(const PlayOptions& how) {
    AudioSystem* sys = system();
    if (!sys)
        throw EngineError("AudioSource on " + object().path() + ": no audio system in this run");
    if (!active())
        return;
    sys->play(*this, how);
}

// Each play rewrites at_, so a place given to one play does not carry over to the next.
std::optional<Vec3> AudioSource::heard_from() const {
    if (at_)
        return at_;
    if (spatial)
        return object().position();
    return std::nullopt;
}

void AudioSource::stop() {
    if (AudioSystem* sys = system())
        sys->stop(*this);
}

bool AudioSource::is_playing() const {
    AudioSystem* sys = system();
    return sys && sys->mixer_.is_playing(id_);
}

void AudioSource::set_volume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (AudioSystem* sys = system())
        sys->mixer_.set_volume(id_, volume);
}

double AudioSource::play_position() const {
    AudioSystem* sys = system();
    return sys ? sys->mixer_.position_seconds(id_) : -1;
}

void AudioSource::on_enable() {
    if (play_on_start)
        play();
}

void AudioSource::on_disable() {
    stop();
}

// The stop also drops the system's raw pointer to this source, which set_listener would otherwise
// follow on a later frame.
void AudioSource::destroyed() {
    stop();
}

void AudioSource::register_type(ComponentRegistry& r) {
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_start", &AudioSource::play_on_start)
        .field("bus", &AudioSource::bus)
        .field("spatial", &AudioSource::spatial)
        .field("pitch", &AudioSource::pitch)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

void FieldCodec<AudioBus>::assign(AudioBus& dst, const Value& v, RefResolver&, SceneObject&) {
    const std::string& s = v.as_string();
    if (s == "effect")
        dst = AudioBus::effect;
    else if (s == "music")
        dst = AudioBus::music;
    else
        throw FieldError("unknown audio bus \"" + s + "\" (expected effect or music)");
}

}  // namespace pk
