#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <atomic>

#include "platform/audio/audio_system.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {
std::atomic<uint64_t> next_voice_id{1};
}

AudioSource::AudioSource() : id_(next_voice_id.fetch_add(1)) {}

AudioSystem* AudioSource::system() const {
    return scene().module<AudioSystem>();
}

void AudioSource::play() {
    AudioSystem* sys = system();
    if (!sys)
        throw EngineError("AudioSource on " + object().path() + ": no audio system in this run");
    if (!active())
        return;
    sys->play(*this);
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

void AudioSource::destroyed() {
    stop();
}

void AudioSource::register_type(ComponentRegistry& r) {
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_start", &AudioSource::play_on_start)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

}  // namespace pk
