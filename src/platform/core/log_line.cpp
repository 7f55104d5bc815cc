#include "platform/core/log_line.hpp"

#include "platform/app/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"

namespace pk {

void LogLine::start() {
    if (!on_start)
        return;
    if (period > 0)
        invoke_repeating("fire", delay, period);
    else
        invoke("fire", delay);
}

void LogLine::fire() {
    log().line(text);
    if (!store_key.empty()) {
        if (add)
            store().add(store_key, store_value);
        else
            store().set(store_key, store_value);
    }
    if (!load_scene.empty()) {
        std::string name = load_scene;
        load_scene.clear();
        scene().load_scene(name);
    }
}

void LogLine::register_type(ComponentRegistry& r) {
    r.add<LogLine>("LogLine")
        .field("text", &LogLine::text)
        .field("delay", &LogLine::delay)
        .field("period", &LogLine::period)
        .field("store_key", &LogLine::store_key)
        .field("store_value", &LogLine::store_value)
        .field("add", &LogLine::add)
        .field("load_scene", &LogLine::load_scene)
        .field("on_start", &LogLine::on_start)
        .op("fire", &LogLine::fire);
}

}  // namespace pk
