/*
 * Plays the click if the stored Sound value is 1 and then requests the scene; an empty scene_name
 * returns first, so such a press makes no sound either.
 */
#include "flow/scene_switch.hpp"

#include "flow/keys/keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"

void SceneSwitch::load() {
    if (scene_name.empty())
        return;
    if (click && store().get(keys::Sound) == 1)
        click->play();
    scene().load_scene(scene_name);
}

void SceneSwitch::register_type(pk::ComponentRegistry& r) {
    r.add<SceneSwitch>("SceneSwitch")
        .field("scene_name", &SceneSwitch::scene_name)
        .field("click", &SceneSwitch::click)
        .op("load", &SceneSwitch::load);
}
