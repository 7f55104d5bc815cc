// libFuzzer target: walkthrough files (data/walkthroughs). Each input is read as a walkthrough into an
// autopilot, so the reader and the autopilot's step queue see it. Only pk::EngineError may come out;
// anything else is a finding.

#include <cstdint>
#include <string_view>

#include "platform/base/error.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pk::Autopilot pilot;
    try {
        pk::load_walkthrough_text(pilot, text, "fuzz walkthrough");
    } catch (const pk::EngineError&) {
        // Refused with the place and what is wrong.
    }
    return 0;
}
