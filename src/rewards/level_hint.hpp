#pragma once
// The hint panel of "game_play": stars buy the level's hint object, each level's counter picks the price of
// its next hint from the level's price list, and a hint video pays one star.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
class Text;
}  // namespace pk

class level_hint : public pk::Component {
public:
    // A counter stops counting at this value; from then on every hint costs that entry of the list.
    static constexpr int k_max_counter = 4;

    pk::SceneObject* hint_panel = nullptr;
    pk::Text* t_total_stars = nullptr;
    pk::Text* t_hint_star = nullptr;
    pk::Text* t_totStarMain = nullptr;
    int i_totStar = 0;
    // Price lists by level number, shared by the three modes; entry k is the price at counter k.
    std::vector<int> hint1_val, hint2_val, hint3_val, hint4_val;
    pk::SceneObject* hint1 = nullptr;
    pk::SceneObject* hint2 = nullptr;
    pk::SceneObject* hint3 = nullptr;
    pk::SceneObject* M2hint1 = nullptr;
    pk::SceneObject* M2hint2 = nullptr;
    pk::SceneObject* M2hint3 = nullptr;
    pk::SceneObject* M3hint1 = nullptr;
    pk::SceneObject* M3hint2 = nullptr;
    pk::SceneObject* M3hint3 = nullptr;
    pk::SceneObject* M3hint4 = nullptr;
    int i_level = 0;
    int i_mode = 0;

    void start() override;
    void update() override;

    // Shows and hides the hint panel.
    void showHintPanel();
    void hideHintPanel();
    // Buys the level's next hint when the star balance covers its price.
    void showHint();
    // Asks for a hint video, which pays one star.
    void ShowAd();

    // Registers "level_hint" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    // What a level of the table uses: its counter, its price list and its hint object.
    struct Row {
        std::string_view counter;
        const std::vector<int>* prices = nullptr;
        pk::SceneObject* hint = nullptr;
    };
    // The row of (i_mode, i_level); its counter is empty when the level is not in the table.
    Row row() const;
};
