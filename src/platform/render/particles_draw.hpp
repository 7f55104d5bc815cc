#pragma once
// What the particle system hands the renderer each frame: one soft round sprite per particle, facing the
// camera. The renderer draws the list after the opaque scene and clears it.

#include "platform/math/math.hpp"

namespace pk {

struct ParticleDraw {
    Vec3 pos;           // world position of the sprite's centre
    float size = 0.1f;  // world-space diameter
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace pk
