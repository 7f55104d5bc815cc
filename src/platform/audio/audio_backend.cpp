#include "platform/audio/audio_backend.hpp"

#include <SDL.h>

#include <cstddef>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"

namespace pk {

void AudioBackend::advance(Mixer& mixer, double seconds) {
    mixer.advance(seconds);
}

namespace {

class NullAudio : public AudioBackend {
public:
    bool is_null() const override { return true; }
    void voice_changed(const SoundEvent&) override {}
};

// The SDL audio device. Its callback runs on SDL's audio thread and only ever touches the mixer, whose
// mutex it shares with the game thread.
class DeviceAudio : public AudioBackend {
public:
    explicit DeviceAudio(SDL_AudioDeviceID id) : id_(id) {}
    ~DeviceAudio() override {
        // Stops the callback thread before the mixer it renders can go away.
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

    bool is_null() const override { return false; }
    void voice_changed(const SoundEvent&) override {}

    static void SDLCALL fill(void* user, Uint8* stream, int len) {
        auto* mixer = static_cast<Mixer*>(user);
        mixer->render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
    }

private:
    SDL_AudioDeviceID id_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_null_audio() {
    return std::make_unique<NullAudio>();
}

// Opens the default device as 44.1 kHz float stereo (SDL converts if the hardware wants otherwise).
std::unique_ptr<AudioBackend> make_device_audio(Mixer& mixer, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = k_audio_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceAudio::fill;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto device = std::make_unique<DeviceAudio>(id);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

}  // namespace pk
