/*
 * Makes the widget types known to a component registry by field name and puts the user interface
 * into an engine as a module. The fields of the Widget base go through one shared template, so
 * Text, Image, Button and ProgressBar expose the same layout names. Installation points the
 * process-wide font lookup at the engine's data folder before it builds the module, so fonts
 * loaded right away come from that folder unless they were set by hand.
 */
#include "platform/ui/ui.hpp"

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/input/touch_controls.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

namespace {

// The layout fields every widget shares.
template <class T>
TypeBuilder<T>& layout_fields(TypeBuilder<T>& b) {
    // Members of the Widget base, seen as members of T so the builder takes them.
    b.field("anchor", static_cast<UiAnchor T::*>(&Widget::anchor))
        .field("pos", static_cast<UiVec2 T::*>(&Widget::pos))
        .field("size", static_cast<UiVec2 T::*>(&Widget::size))
        .field("handed", static_cast<bool T::*>(&Widget::handed))
        .field("overlay", static_cast<bool T::*>(&Widget::overlay));
    // Handing the builder back lets each widget chain its own fields after the shared ones.
    return b;
}

}  // namespace

void register_ui_components(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas").field("order", &Canvas::order);

    auto text = registry.add<Text>("Text");
    layout_fields(text)
        .field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("valign", &Text::valign)
        .field("wrap", &Text::wrap)
        .field("background", &Text::background)
        .field("padding", &Text::padding)
        .field("bold", &Text::bold);

    auto image = registry.add<Image>("Image");
    layout_fields(image)
        .field("color", &Image::color)
        .field("corner_radius", &Image::corner_radius)
        .field("shape", &Image::shape)
        .field("thickness", &Image::thickness)
        .field("blocks_pointer", &Image::blocks_pointer);

    auto button = registry.add<Button>("Button");
    layout_fields(button)
        .field("interactable", &Button::interactable)
        .field("on_press", &Button::on_press)
        .field("normal_color", &Button::normal_color)
        .field("pressed_color", &Button::pressed_color)
        .field("disabled_color", &Button::disabled_color)
        .field("corner_radius", &Button::corner_radius);

    auto bar = registry.add<ProgressBar>("ProgressBar");
    layout_fields(bar)
        .field("value", &ProgressBar::value)
        .field("mode", &ProgressBar::mode)
        .field("duration", &ProgressBar::duration)
        .field("fill_color", &ProgressBar::fill_color)
        .field("back_color", &ProgressBar::back_color)
        .field("corner_radius", &ProgressBar::corner_radius);

    TouchControls::register_type(registry);
}

UiSystem& install_ui(Engine& engine, const UiConfig& config) {
    UiSystem::find_fonts(engine.data_dir());
    auto& ui =
        engine.add_module(std::make_unique<UiSystem>(config.screen_width, config.screen_height, config.draw));
    // Going through fonts() hands the current paths to UiFonts before load() reads them, so a
    // missing file throws here. With the flag off the files are read on first use.
    if (config.load_fonts)
        ui.fonts().load();
    return ui;
}

}  // namespace pk
