#include "interaction/star.hpp"

#include "platform/app/app_services.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace {

// The first star always comes from the first five places, however many the house has.
constexpr int k_first_places = 5;

}  // namespace

int Star::Ran2() {
    const int count = static_cast<int>(stars.size());
    // Without a place other than val1 the redraw below would never end.
    const bool other_place = count >= 2 || (count == 1 && val1 != 0);
    if (!other_place)
        return -1;
    int i = app().random_int(0, count - 1);
    while (i == val1)
        i = app().random_int(0, count - 1);
    return i;
}

void Star::start() {
    val2 = -1;
    val1 = app().random_int(0, k_first_places - 1);
    val2 = Ran2();
    const int count = static_cast<int>(stars.size());
    for (int i : {val1, val2})
        if (i >= 0 && i < count && stars[static_cast<size_t>(i)])
            stars[static_cast<size_t>(i)]->set_shown(true);
}

void Star::register_type(pk::ComponentRegistry& r) {
    r.add<Star>("Star").field("stars", &Star::stars).field("val1", &Star::val1).field("val2", &Star::val2);
}
