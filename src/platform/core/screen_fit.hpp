#pragma once
// How the 1920x1080 reference screen of the user interface fits a real screen of any shape: the scale
// that keeps the whole reference in view, and the safe area that content stays inside (away from the
// cut-outs and rounded corners of wide phones). The on-screen controls and the widgets share it, so the
// joystick and the buttons scale and move together.

namespace pk {

struct ScreenFit {
    static constexpr float k_reference_width = 1920;
    static constexpr float k_reference_height = 1080;
    // Landscape screens wider than this are phones with a camera cut-out or rounded corners at the sides.
    static constexpr float k_notch_aspect = 2.0f;
    // The margin kept clear at each side of such a screen, as a fraction of its width.
    static constexpr float k_notch_margin = 0.035f;

    float scale = 1;               // window pixels per reference pixel
    float safe_x = 0, safe_y = 0;  // top-left corner of the safe area, window pixels
    float safe_w = 1920, safe_h = 1080;
    bool portrait = false;  // taller than wide: the game asks to be turned

    // Width and height of the safe area in reference pixels; never below the reference size.
    float safe_ref_w() const { return safe_w / scale; }
    float safe_ref_h() const { return safe_h / scale; }
};

// The fit for a screen of `width` x `height` pixels (a non-positive size counts as the reference size).
ScreenFit fit_screen(float width, float height);

}  // namespace pk
