#pragma once
// The game's sound clips. The game ships no sound files: every clip is synthesized from a fixed seed, so
// the same name always gives the same samples, bit for bit.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

// Sample rate of every clip and of the mixer's output.
inline constexpr int k_audio_rate = 44100;

// One synthesized clip: mono samples in [-1, 1] at k_audio_rate.
struct AudioClip {
    std::string name;
    bool loopable = false;  // written to repeat without a seam
    std::vector<float> samples;

    // Length in seconds.
    double length() const { return static_cast<double>(samples.size()) / k_audio_rate; }
};

// Synthesizes the named clip afresh; throws EngineError for a name the game does not know.
AudioClip synthesize_clip(std::string_view name);

// Every clip name the game knows, in a fixed order.
const std::vector<std::string>& audio_clip_names();

// True when `name` is one of the game's clips.
bool is_audio_clip_name(std::string_view name);

// The run-wide set of clips. Each clip is synthesized once per process, on first use or all together by
// synthesize_all(); lookups are safe from any thread.
class ClipBank {
public:
    // The process's bank.
    static const ClipBank& shared();

    // The clip of that name (synthesized now if it is the first use), or null for an unknown name.
    const AudioClip* find(std::string_view name) const;
    // Synthesizes every clip that is not ready yet (start-up of a windowed run).
    void synthesize_all() const;

    // A bank with every clip still to be made (use shared() rather than a bank of your own).
    ClipBank();
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

private:
    struct Slot;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace pk
