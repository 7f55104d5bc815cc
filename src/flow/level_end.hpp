#pragma once
// The "level_end" scene: the success or failure panel, the payout and unlocking of a completed level, and
// the ways on: next level, retry, main menu, doubled coins and another game's store page.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
class Text;
}  // namespace pk

class level_end : public pk::Component {
public:
    pk::SceneObject* level_complete = nullptr;
    pk::SceneObject* level_fail = nullptr;
    pk::SceneObject* loading = nullptr;
    pk::SceneObject* double_cash = nullptr;
    pk::Text* t_coin = nullptr;
    pk::Text* t_totalCoins = nullptr;
    pk::Text* t_star = nullptr;
    pk::Text* t_totalStars = nullptr;

    // Working values, read from the store at each use.
    int i_mode = 0;
    int sl = 0;
    int hl = 0;
    int i_total = 0;
    int i_totalStar = 0;
    int double_score = 0;

    void start() override;

    // Shows the success or failure panel and, on success, pays and unlocks.
    void level_comp();
    // Raises the mode's unlock key to the completed level, never past the mode's last level.
    void unlock();
    // The next level of the mode, or the main menu after the mode's last level.
    void next();
    // The same level again after the loading screen.
    void retry();
    // The main menu at once.
    void menu();
    // Pays the level's coins twice over (and its stars once more); once per visit.
    void double_coin();
    // Opens the other game's store page.
    void show_GameAds();
    // Loads "game_play" for the level in "SelectLevel".
    void loadRetry();
    // Loads "main_menu".
    void loadMenu();

    // Registers "level_end" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    // Reads mode and level and writes the two diagnostic lines that unlock and next share.
    void read_selection();
    // Adds coins and stars to the totals and shows the new totals.
    void pay(int coins, int stars);
    static void write_number(pk::Text* widget, int value);
};
