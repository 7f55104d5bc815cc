#pragma once
// Entry points that put audio into a run.

namespace pk {

class ComponentRegistry;
class Engine;

// Registers the audio component types ("AudioSource").
void register_audio_components(ComponentRegistry& registry);
// Adds the AudioSystem module: the null backend when `headless`, else the sound device (or null, with
// one warning, when there is none). A windowed run synthesizes every clip here.
void install_audio(Engine& engine, bool headless);

}  // namespace pk
