#pragma once
// Where the autopilot taps a button: the centre the UI laid it out at, in window pixels.

#include "platform/player/autopilot.hpp"

namespace pk {

// A button locator reading the run's UI layout (none when the run has no UI module or the button is hidden).
Autopilot::ButtonLocator ui_button_locator();

}  // namespace pk
