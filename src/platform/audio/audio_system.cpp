#include "platform/audio/audio_system.hpp"

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/app/log.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

// The SDL audio device. Its callback runs on SDL's audio thread and only ever touches the mixer, whose
// mutex it shares with the game thread.
struct AudioSystem::Device {
    SDL_AudioDeviceID id = 0;

    static void SDLCALL fill(void* user, Uint8* stream, int len) {
        auto* mixer = static_cast<Mixer*>(user);
        mixer->render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
    }

    // Opens the default device as 44.1 kHz float stereo (SDL converts if the hardware wants otherwise);
    // returns null with `why` filled when there is no usable device.
    static std::unique_ptr<Device> open(Mixer& mixer, std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return nullptr;
        }
        SDL_AudioSpec want{};
        want.freq = k_audio_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Device::fill;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto d = std::make_unique<Device>();
        d->id = id;
        SDL_PauseAudioDevice(id, 0);
        return d;
    }

    ~Device() {
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

AudioSystem::AudioSystem(Log& log, bool headless) : log_(log) {
    if (headless)
        return;
    std::string why;
    device_ = Device::open(mixer_, why);
    if (!device_)
        log_.warning("no sound device (" + why + "); the game runs silent");
}

AudioSystem::~AudioSystem() {
    // The device thread must stop before the mixer it renders goes away.
    device_.reset();
}

AudioSystem::Backend AudioSystem::backend() const {
    return device_ ? Backend::Device : Backend::Null;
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
    record(src, true);
}

void AudioSystem::stop(AudioSource& src) {
    if (mixer_.stop(src.voice_id()))
        record(src, false);
}

void AudioSystem::record(const AudioSource& src, bool play) {
    if (device_)
        return;
    if (events_.size() >= k_event_limit) {
        const size_t drop = events_.size() / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        events_dropped_ += drop;
    }
    events_.push_back({src.clip, src.object().name(), play, src.scene().time().time()});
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
    if (!device_)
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
