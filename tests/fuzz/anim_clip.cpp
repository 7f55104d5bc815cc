// libFuzzer target: animation clip files (data/anim). Each input is read as a clip and every track it
// holds is sampled before, inside and after its keys, so the reader and the sampling both see it. Only
// pk::EngineError may come out; anything else is a finding.

#include <cstdint>
#include <string_view>

#include "platform/anim/anim_clip.hpp"
#include "platform/base/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const pk::AnimClip clip = pk::AnimClipLibrary::parse(text, "fuzz", "fuzz clip");
        for (const pk::AnimTrack& track : clip.tracks) {
            for (const float t : {-1.0f, 0.0f, 0.37f, 1.0f, 1e6f}) {
                if (track.property == pk::AnimProperty::Rotation)
                    (void)track.sample_rot(t);
                else
                    (void)track.sample_vec(t);
            }
        }
    } catch (const pk::EngineError&) {
        // Refused with the file, the place and what is wrong.
    }
    return 0;
}
