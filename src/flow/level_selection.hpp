#pragma once
// The level selection of "main_menu": the picked mode's panel of level buttons, unlocked as far as the
// mode's unlock key allows, with an unlock offer on the next locked level that alternates between a number
// of rewarded videos still to watch and a star threshold. Picking an open level loads "game_play".

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {
class Button;
class SceneObject;
class StoreTxn;
class Text;
}  // namespace pk

class level_selection : public pk::Component {
public:
    static inline pk::Single<level_selection> Instance;

    // Per mode (index i is level i + 1; offers, their texts and thresholds: index i is level i + 2).
    std::vector<pk::Button*> level_btn, m2_level_btn, m3_level_btn;
    std::vector<pk::SceneObject*> btns, m2_lockBtns, m3_lockBtns;
    std::vector<pk::SceneObject*> layer, m2layer, m3layer;
    std::vector<pk::SceneObject*> video_btn, m2Video_btn, m3Video_btn;
    std::vector<pk::SceneObject*> stars_btn, m2Stars_btn, m3Stars_btn;
    std::vector<pk::Text*> t_video, m2_t_video, m3_t_video;
    std::vector<pk::Text*> t_stars, m2_t_stars, m3_t_stars;
    std::vector<int> i_starsNo, m2_i_starsNo, m3_i_starsNo;

    std::vector<pk::SceneObject*> mode_level;  // one panel per mode
    pk::SceneObject* loading = nullptr;
    pk::SceneObject* mainUI_panel = nullptr;
    pk::SceneObject* level_Selection_pannel = nullptr;
    pk::SceneObject* watch_video_popUp = nullptr;

    int i_mode = 0;
    int hl = 0;
    // The video counter the running rewarded video is for (0..7), or k_no_offer before any request.
    static constexpr int k_no_offer = -1;
    int btn_num = k_no_offer;

    // Seconds of the loading screen before "game_play" loads: two steps.
    static constexpr double k_loading_first = 2;
    static constexpr double k_loading_second = 3;

    void created() override;
    void start() override;
    void update() override;

    // Rebuilds the mode panel and every level button from the store.
    void set_btn();
    // A level button: stores the level and loads it after the loading screen.
    void level_select(int level_no);
    // A video button: asks for a rewarded video for counter `val` (2: one star).
    void ShowAd(int val);
    // Pays the watched video of `btn_num`.
    void show_video_counter();
    // A star offer: unlocks level `val` + 2 when the star balance reaches its threshold.
    void buy_star(int val);
    void show_pop_up();
    void hide_pop_up();
    // Back to the main menu.
    void back_from_evel_Sel();

    // Registers "level_selection" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    // The arrays and keys of one mode.
    struct ModeView {
        int levels = 0;
        std::vector<pk::Button*>* buttons = nullptr;
        std::vector<pk::SceneObject*>* locks = nullptr;
        std::vector<pk::SceneObject*>* decorations = nullptr;
        std::vector<pk::SceneObject*>* videos = nullptr;
        std::vector<pk::SceneObject*>* stars = nullptr;
        std::vector<int>* thresholds = nullptr;
        std::string_view unlock_key;
    };
    // The view of `mode`; levels is 0 for a mode that does not exist.
    ModeView mode_view(int mode);
    pk::Routine load_level();
    // The store side of a watched video for `btn_num`, inside a store step: a counter step (and the
    // unlock when it reaches 0) or one star.
    void pay_video(pk::StoreTxn& t);
    // The screen side of the payment pay_video made: the counter's text, the buttons, the wallet.
    void show_video_paid();

    // The counter value pay_video left, for show_video_paid; -1 when it paid no counter.
    int video_left_ = -1;
};
