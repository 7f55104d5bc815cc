#pragma once
// A scene-authoring aid: writes a line to the log (and optionally a key to the store) a given time after
// its object starts, once or repeatedly. Test scenes and work-in-progress scenes mark their moments with it.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {

class ComponentRegistry;

class LogLine : public Component {
public:
    std::string text;
    float delay = 0;
    float period = 0;       // > 0 repeats
    std::string store_key;  // written when not empty
    int store_value = 1;
    bool add = false;        // add store_value instead of writing it
    std::string load_scene;  // loaded after the first line when not empty
    bool on_start = true;    // false: only fires when called (a button's on_press)

    void start() override;
    // Logs the line and applies the store write and the scene load.
    void fire();

    static void register_type(ComponentRegistry& r);
};

}  // namespace pk
