#pragma once
// What the user interface hands the renderer each frame: screen-space quads in draw order, coloured or
// sampled from the font atlas. Coordinates are pixels of the window, origin at the top left.

#include <cstdint>
#include <vector>

namespace pk {

struct UiColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct UiQuad {
    float x0, y0, x1, y1;                  // pixel rectangle
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates when textured
    UiColor color;
    bool textured = false;    // sample the font atlas's alpha, tinted by color
    float corner_radius = 0;  // rounded corners in pixels (0 = square)
};

struct UiAtlas {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // one byte per texel
    uint64_t version = 0;        // bumped when the texels change
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    const UiAtlas* atlas = nullptr;
    void clear() { quads.clear(); }
};

}  // namespace pk
