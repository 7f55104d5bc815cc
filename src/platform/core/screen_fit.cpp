#include "platform/core/screen_fit.hpp"

#include <algorithm>

namespace pk {

ScreenFit fit_screen(float width, float height) {
    if (width <= 0 || height <= 0) {
        width = ScreenFit::k_reference_width;
        height = ScreenFit::k_reference_height;
    }
    ScreenFit f;
    f.portrait = height > width;
    float margin = width / height > ScreenFit::k_notch_aspect ? width * ScreenFit::k_notch_margin : 0;
    f.safe_x = margin;
    f.safe_y = 0;
    f.safe_w = width - 2 * margin;
    f.safe_h = height;
    // The whole reference fits the safe area: screens wider than 16:9 get room at the sides, narrower ones
    // (4:3, a portrait window) room above and below.
    f.scale = std::min(f.safe_w / ScreenFit::k_reference_width, f.safe_h / ScreenFit::k_reference_height);
    return f;
}

}  // namespace pk
