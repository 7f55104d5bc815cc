/*
 * Decides once at start whether the card is due, then waits in update until the play controls are
 * shown.
 */
#include "flow/first_play_card.hpp"

#include "flow/keys/keys.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"

void first_play_card::start() {
    if (card)
        card->set_shown(false);
    pending_ = store().get(keys::SelectMode) == 1 && store().get(keys::SelectLevel) == 1 &&
               store().get(keys::Level1Skp) == 0;
}

void first_play_card::update() {
    if (!pending_ || !card || !controls || !controls->shown())
        return;
    // Cleared with the showing, so later updates do not bring the card back after it is closed.
    pending_ = false;
    card->set_shown(true);
}

void first_play_card::close_card() {
    // Closing also cancels a card still waiting for the controls.
    pending_ = false;
    if (card)
        card->set_shown(false);
}

void first_play_card::register_type(pk::ComponentRegistry& r) {
    r.add<first_play_card>("first_play_card")
        .field("card", &first_play_card::card)
        .field("controls", &first_play_card::controls)
        .op("close_card", &first_play_card::close_card);
}
