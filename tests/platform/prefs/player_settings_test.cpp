/*
 * Follows a player setting from the stored integer to what it changes: the values a PlayerSettings
 * takes from its ProgressStore when built, how changes and key bindings are checked and written
 * back, and how they reach input, layout, sound and captions. The load tests and most change tests
 * use a memory store and a capturing log with no modules attached, so values are checked on their
 * own. The effect tests attach the settings to a running UiRun, push input frames and read the
 * outcome back. The sound tests begin with a bare Mixer and end with a whole GameRun.
 */
#include "platform/prefs/player_settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/prefs/captions.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/platform/ui/ui_fixture.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// Finds part anywhere in a captured line, so a caller can give just the start of a message. It
// sees only captured lines, so capture has to be switched on before the PlayerSettings is built,
// as loading already writes warnings.
bool logged(const Log& log, std::string_view part) {
    const auto& lines = log.captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != l.npos; });
}

// The store and log that a PlayerSettings goes on using after it is built. Declare it before the
// settings in a test, so that it is destroyed after them.
struct Loaded {
    std::unique_ptr<ProgressStore> store = make_memory_store();
    Log log{[] { return 0.0; }};
    Loaded() {
        log.set_stderr(false);
        log.set_capture(true);
    }
};

// --- what a start reads from the store --------------------------------------------------------------

struct StoredCase {
    const char* key;
    int stored;
    int expected;
    // True in exactly the rows where expected differs from stored: a corrected value has to be
    // reported, an accepted one has to stay quiet.
    bool warned;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.key << " stored as " << c.stored;
}

class PlayerSettingsLoad : public ::testing::TestWithParam<StoredCase> {};

TEST_P(PlayerSettingsLoad, stored_values_are_kept_snapped_or_clamped_with_a_warning) {
    const StoredCase& c = GetParam();
    Loaded l;
    l.store->set(c.key, c.stored);
    PlayerSettings s(*l.store, l.log, {});
    EXPECT_EQ(s.get(c.key), c.expected) << c.key << "=" << c.stored;
    // Compared with warned instead of just expected true, so a needless warning fails as well.
    EXPECT_EQ(logged(l.log, std::string("warning: ") + c.key), c.warned) << c.key << "=" << c.stored;
    // What was stored is left as it was: nothing saved is lost by a start.
    EXPECT_EQ(l.store->get(c.key), c.stored);
}

// Values between two choices go to the nearer one: 57 becomes 60, and a render_scale of 30 is 20
// away from 50 but 30 away from 0, so it becomes 50 and not adaptive. The two extreme ints can
// expose a distance calculation that overflows. The lowest is written as -2147483647 - 1 because
// 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Values, PlayerSettingsLoad,
    ::testing::Values(StoredCase{"settings.music_volume", 40, 40, false},
                      StoredCase{"settings.music_volume", 0, 0, false},  // muted is a real choice
                      StoredCase{"settings.music_volume", 250, 100, true},
                      StoredCase{"settings.effects_volume", -7, 0, true},
                      StoredCase{"settings.effects_volume", 57, 60, true},
                      StoredCase{"settings.text_size", 125, 125, false},
                      StoredCase{"settings.text_size", 2147483647, 150, true},
                      StoredCase{"settings.render_scale", 0, 0, false},  // adaptive
                      StoredCase{"settings.render_scale", 30, 50, true},
                      StoredCase{"settings.render_scale", 100, 100, false},
                      StoredCase{"settings.shadows", 0, 0, false},
                      StoredCase{"settings.invert_look", 5, 1, true},
                      StoredCase{"settings.look_sensitivity", -2147483647 - 1, 25, true}));

// A plain TEST can share this suite name because the parameterised cases are registered under
// Values/PlayerSettingsLoad; GoogleTest does not allow two fixture classes in one suite.
TEST(PlayerSettingsLoad, a_fresh_store_gives_the_defaults) {
    Loaded l;
    PlayerSettings s(*l.store, l.log, {});
    EXPECT_EQ(s.get(PlayerSettings::music_volume), 100);
    EXPECT_EQ(s.get(PlayerSettings::effects_volume), 100);
    EXPECT_EQ(s.get(PlayerSettings::text_size), 100);
    EXPECT_EQ(s.get(PlayerSettings::render_scale), 0);
    // The store answers 0 for a key it does not hold, yet shadows start at 1. Loading therefore
    // has to tell an absent key from a stored 0, which the table above expects to be kept.
    EXPECT_EQ(s.get(PlayerSettings::shadows), 1);
    EXPECT_EQ(s.get(PlayerSettings::captions), 0);
    EXPECT_EQ(s.keymap().scancode(KeyAction::forward), Keymap::scancode_of("W"));
    // An absent key is the normal state of a first start, so it must not count as a bad value.
    EXPECT_TRUE(l.log.captured().empty());
}

TEST(PlayerSettingsLoad, unknown_settings_and_refused_key_bindings_are_ignored_with_a_warning) {
    Loaded l;
    l.store->set("settings.colour_of_the_sky", 3);
    l.store->set("settings.key_forward", Keymap::scancode_of("E"));  // E is the action key
    l.store->set("settings.key_back", 9999);                         // no such key
    l.store->set("settings.key_left", Keymap::scancode_of("J"));
    l.store->set("TotalCash", 500);  // the game's own keys are none of our business
    PlayerSettings s(*l.store, l.log, {});
    EXPECT_TRUE(logged(l.log, "warning: settings.colour_of_the_sky: unknown setting, ignored"));
    EXPECT_TRUE(logged(l.log, "warning: settings.key_forward: stored key"));
    EXPECT_TRUE(logged(l.log, "E is already action"));
    EXPECT_TRUE(logged(l.log, "warning: settings.key_back: stored key 9999 ignored"));
    // A refused binding falls back to the action's default key, and it does not stop the others
    // from loading: left still gets J below.
    EXPECT_EQ(s.keymap().scancode(KeyAction::forward), Keymap::scancode_of("W"));
    EXPECT_EQ(s.keymap().scancode(KeyAction::back), Keymap::scancode_of("S"));
    EXPECT_EQ(s.keymap().scancode(KeyAction::left), Keymap::scancode_of("J"));
    // One line for each of the three bad entries; the exact count shows that neither the accepted
    // J nor TotalCash was warned about.
    EXPECT_EQ(l.log.captured().size(), 3u);
}

// --- changing a setting -----------------------------------------------------------------------------

TEST(PlayerSettingsChange, steps_stop_at_the_ends_toggles_flip_and_every_change_is_stored) {
    Loaded l;
    PlayerSettings s(*l.store, l.log, {});
    EXPECT_EQ(s.step(PlayerSettings::music_volume, +1), 100);  // already at the top
    EXPECT_EQ(s.step(PlayerSettings::music_volume, -1), 90);
    EXPECT_EQ(l.store->get(PlayerSettings::music_volume), 90);
    EXPECT_EQ(s.step(PlayerSettings::render_scale, -1), 0);  // AUTO is the first choice
    // The choices run from AUTO, stored as 0, straight to 50, so one step up skips the numbers
    // between.
    EXPECT_EQ(s.step(PlayerSettings::render_scale, +1), 50);
    EXPECT_EQ(s.step(PlayerSettings::shadows, +1), 0);  // a toggle flips either way
    EXPECT_EQ(s.step(PlayerSettings::shadows, +1), 1);
    // set returns the value it kept, not the one asked for: 140 is 10 away from 150 and 15 away
    // from 125.
    EXPECT_EQ(s.set(PlayerSettings::text_size, 140), 150);
    EXPECT_EQ(l.store->get(PlayerSettings::text_size), 150);

    // Built on the same store while s is still alive, so the values below can only have come
    // through the store.
    PlayerSettings again(*l.store, l.log, {});  // the next start
    EXPECT_EQ(again.get(PlayerSettings::music_volume), 90);
    EXPECT_EQ(again.get(PlayerSettings::render_scale), 50);
    EXPECT_EQ(again.get(PlayerSettings::text_size), 150);
    // An unknown key throws; returning 0 would look like a real value such as OFF or AUTO.
    EXPECT_THROW(s.get("settings.nothing"), std::invalid_argument);
}

TEST(PlayerSettingsChange, formats_read_as_the_screen_shows_them) {
    struct Case {
        std::string_view key;
        int value;
        const char* shown;
    };
    // The same number reads differently by setting: 0 is OFF for shadows but AUTO for
    // render_scale. The result of spec is dereferenced directly, so a key added here has to be a
    // known setting.
    for (const Case& c :
         {Case{PlayerSettings::music_volume, 70, "70%"}, Case{PlayerSettings::captions, 1, "ON"},
          Case{PlayerSettings::shadows, 0, "OFF"}, Case{PlayerSettings::joystick_side, 1, "RIGHT"},
          Case{PlayerSettings::text_size, 100, "NORMAL"}, Case{PlayerSettings::text_size, 150, "LARGEST"},
          Case{PlayerSettings::render_scale, 0, "AUTO"}, Case{PlayerSettings::render_scale, 80, "80%"}})
        EXPECT_EQ(PlayerSettings::format(*PlayerSettings::spec(c.key), c.value), c.shown) << c.key;
}

TEST(PlayerSettingsChange, key_bindings_refuse_conflicts_and_are_stored) {
    Loaded l;
    PlayerSettings s(*l.store, l.log, {});
    const int i = Keymap::scancode_of("I");
    // bind_key returns an empty optional when the key was taken and the reason as text when it was
    // refused.
    EXPECT_FALSE(s.bind_key(KeyAction::forward, i).has_value());
    EXPECT_EQ(l.store->get("settings.key_forward"), i);
    auto taken = s.bind_key(KeyAction::back, i);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, "I is already forward");
    auto kept = s.bind_key(KeyAction::action, Keymap::scancode_of("Space"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, "Space is kept for its own use");
    EXPECT_EQ(s.keymap().scancode(KeyAction::back), Keymap::scancode_of("S"));
    EXPECT_EQ(l.store->get("settings.key_back"), 0);  // a refused binding writes nothing
    // Rebinding an action to the key it has is no conflict.
    EXPECT_FALSE(s.bind_key(KeyAction::forward, i).has_value());

    s.restore_defaults();
    EXPECT_EQ(s.keymap().scancode(KeyAction::forward), Keymap::scancode_of("W"));
    // Restoring writes the defaults to the store as well, replacing the stored I; otherwise the
    // next start would bring the old key back.
    EXPECT_EQ(l.store->get("settings.key_forward"), Keymap::scancode_of("W"));
}

// A store whose writes fail, as on a full disk.
class FailingStore : public ProgressStore {
public:
    // Reads work and find nothing, so a PlayerSettings starts on its defaults and the failure
    // shows only when a change is saved.
    int32_t get(std::string_view) const override { return 0; }
    void set(std::string_view key, int32_t) override {
        // The test looks for this text inside the logged warning, so the two have to be changed
        // together.
        throw StoreError("disk full writing " + std::string(key));
    }
    void atomically(const std::function<void(StoreTxn&)>&) override { throw StoreError("disk full"); }
    std::vector<std::pair<std::string, int32_t>> entries() const override { return {}; }
    std::string location() const override { return "failing"; }
};

TEST(PlayerSettingsChange, a_store_that_cannot_be_written_keeps_the_setting_for_the_run_and_says_so) {
    FailingStore store;
    Log log([] { return 0.0; });
    log.set_stderr(false);
    log.set_capture(true);
    PlayerSettings s(store, log, {});
    // The StoreError must not leave set: the new value is returned and kept in memory, and the log
    // is the only place that tells of the failed write.
    EXPECT_EQ(s.set(PlayerSettings::effects_volume, 30), 30);
    EXPECT_EQ(s.get(PlayerSettings::effects_volume), 30);
    EXPECT_TRUE(logged(
        log, "warning: settings.effects_volume: not saved (disk full writing settings.effects_volume)"));
}

// --- what each setting does -------------------------------------------------------------------------

class PlayerSettingsEffect : public ::testing::Test {
protected:
    PlayerSettingsEffect()
        : run(1920, 1080, touch_always()),
          settings(run.engine().store(), run.engine().log(), {&run.input(), &run.ui(), nullptr}) {}
    static InputConfig touch_always() {
        InputConfig c;
        c.touch_controls_always = true;
        return c;
    }
    // Runs one frame on the given input and returns what the input module made of it. The result
    // is a reference, so take the numbers out of it before the next push.
    const InputSnapshot& push(const InputSnapshot& s) {
        run.queue().push(s);
        run.frame();
        return run.input().snapshot();
    }
    // Look degrees for a right-button mouse drag of (dx, dy) pixels.
    std::pair<float, float> mouse_look(float dx, float dy) {
        InputSnapshot s;
        s.mouse_right_held = true;
        s.mouse_dx = dx;
        s.mouse_dy = dy;
        const InputSnapshot& out = push(s);
        return {out.look_dx, out.look_dy};
    }
    // What a finger that lands at x (y 700) and drags 100 px right does: {move_x, look_dx}.
    std::pair<float, float> drag_from(float x) {
        InputSnapshot s;
        // The finger has to land in a frame of its own, so that the next frame has a starting
        // point to measure the drag from.
        s.add_touch(1, TouchPhase::began, x, 700);
        push(s);
        s.touches[0] = {1, TouchPhase::moved, x + 100, 700};
        const InputSnapshot& out = push(s);
        // Copied before the release is pushed, because that frame can change what out refers to.
        std::pair<float, float> r{out.move_x, out.look_dx};
        // Lifts the finger again, so the next drag does not start with this one still down.
        s.touches[0] = {1, TouchPhase::ended, x + 100, 700};
        push(s);
        return r;
    }
    // Has to stay declared before settings: members are built in this order, and settings is given
    // pointers to the input and UI of run.
    UiRun run;
    PlayerSettings settings;
};

TEST_F(PlayerSettingsEffect, look_sensitivity_scales_and_invert_flips_the_look) {
    run.load(R"({"objects": []})");
    auto base = mouse_look(100, 40);
    EXPECT_NEAR(base.first, 15, 1e-3);   // 0.15 degrees a pixel at the reference size
    EXPECT_NEAR(base.second, -6, 1e-3);  // dragging down looks down
    // 200 percent doubles both axes: 100 px gives 100 * 0.15 * 2 = 30 degrees, and 40 px gives 12.
    settings.set(PlayerSettings::look_sensitivity, 200);
    auto fast = mouse_look(100, 40);
    EXPECT_NEAR(fast.first, 30, 1e-3);
    EXPECT_NEAR(fast.second, -12, 1e-3);
    // The sensitivity of 200 still holds here, so the expected size stays 12 and only its sign
    // turns.
    settings.set(PlayerSettings::invert_look, 1);
    auto inverted = mouse_look(100, 40);
    EXPECT_NEAR(inverted.first, 30, 1e-3);  // only up and down swap
    EXPECT_NEAR(inverted.second, 12, 1e-3);
}

TEST_F(PlayerSettingsEffect, joystick_size_opacity_and_side) {
    run.load(R"({"objects": []})");
    // A copy of the view at this moment, so it has to be fetched again after the settings change.
    // The screen is 1920 wide, which makes 960 the middle.
    JoystickView v = run.input().joystick_view();
    EXPECT_NEAR(v.radius, 150, 1e-3);
    EXPECT_LT(v.centre_x, 960);
    EXPECT_FLOAT_EQ(v.opacity, 1);
    auto right_handed = drag_from(300);
    EXPECT_GT(right_handed.first, 0.5f);  // the left half walks
    EXPECT_EQ(right_handed.second, 0);

    settings.set(PlayerSettings::joystick_size, 140);
    settings.set(PlayerSettings::joystick_opacity, 40);
    settings.set(PlayerSettings::joystick_side, 1);
    v = run.input().joystick_view();
    // 140 percent of the 150 measured above.
    EXPECT_NEAR(v.radius, 210, 1e-3);
    EXPECT_FLOAT_EQ(v.opacity, 0.4f);
    EXPECT_GT(v.centre_x, 960);  // resting in the lower right corner
    // The larger circle must still fit on the screen after moving to the other side.
    EXPECT_LE(v.centre_x + v.radius, 1920);
    auto left_handed = drag_from(300);
    EXPECT_EQ(left_handed.first, 0);  // the left half now looks
    EXPECT_GT(left_handed.second, 0);
    auto stick = drag_from(1500);
    // The bound is lower than the 0.5 above because the stick is now larger: the same 100 px is
    // 0.67 of a radius of 150 but only 0.48 of 210.
    EXPECT_GT(stick.first, 0.3f);  // and the right half walks
}

TEST_F(PlayerSettingsEffect, text_size_grows_text_into_its_box_and_contrast_and_hand_reach_the_layout) {
    run.load(R"({"objects": [{"name": "c", "components": [{"type": "Canvas"}], "children": [
        {"name": "roomy", "components": [{"type": "Text", "text": "PLAY", "font_size": 40, "size": [800, 300]}]},
        {"name": "tight", "components": [{"type": "Text", "text": "PLAY", "font_size": 40, "size": [110, 60],
                                          "anchor": "top_left"}]},
        {"name": "btn", "components": [{"type": "Button", "normal_color": [0.22, 0.74, 0.30], "size": [300, 100],
                                        "anchor": "bottom_left", "handed": true}],
         "children": [{"name": "label", "components": [{"type": "Text", "text": "GO", "size": [280, 80]}]}]}]}]})");
    run.frame();
    auto& roomy = run.get<Text>("/c/roomy");
    auto& tight = run.get<Text>("/c/tight");
    // Kept as plain numbers from before the change, to compare with the blocks laid out after it.
    const float roomy_h = run.ui().text_block(roomy)->height;
    const float tight_w = run.ui().text_block(tight)->width;

    settings.set(PlayerSettings::text_size, 150);
    run.frame();
    // The 800 by 300 box leaves room for the full growth, so the height follows the setting by
    // 1.5; the tolerance allows for rounding in the layout.
    EXPECT_NEAR(run.ui().text_block(roomy)->height / roomy_h, 1.5f, 0.05f);
    const TextBlock* t = run.ui().text_block(tight);
    EXPECT_GT(t->width, tight_w);     // grew as far as the box lets it
    EXPECT_LE(t->width, 110 + 0.5f);  // and no further

    auto& label = run.get<Text>("/c/btn/label");
    auto off = run.ui().text_colors(label);
    ASSERT_TRUE(off && off->backdrop);
    // Shows that the colours start out too close; without this the check after switching could
    // pass even if the setting did nothing.
    EXPECT_LT(contrast_ratio(off->ink, *off->backdrop), 3.0f);  // white on green
    settings.set(PlayerSettings::high_contrast, 1);
    // No frame runs between the change and this query, so the new colours have to be there at
    // once. The same goes for the button's place further down.
    auto on = run.ui().text_colors(label);
    ASSERT_TRUE(on && on->backdrop);
    EXPECT_GE(contrast_ratio(on->ink, *on->backdrop), 4.5f);
    auto button = run.ui().button_colors(run.get<Button>("/c/btn"));
    ASSERT_TRUE(button && button->outline);
    EXPECT_GE(contrast_ratio(*button->outline, button->fill), 4.5f);

    auto left = run.ui().rect_of(run.get<Button>("/c/btn"));
    settings.set(PlayerSettings::joystick_side, 1);
    auto right = run.ui().rect_of(run.get<Button>("/c/btn"));
    EXPECT_NEAR(left->x, 0, 1e-3);
    // The button is 300 wide and sat against the left edge; on the other side its right edge
    // touches 1920.
    EXPECT_NEAR(right->right(), 1920, 1e-3);  // a handed widget swaps sides
}

TEST_F(PlayerSettingsEffect, a_rebound_key_walks_and_the_old_one_does_not) {
    // Driven by hand and separate from the input module of run, which only lends its scene. The
    // settings built below are attached to this module, so the fixture's own bindings stay as they
    // are.
    InputModule in;  // reads key events like a window, no provider
    Loaded l;
    PlayerSettings s(*l.store, l.log, {&in, nullptr, nullptr});
    ASSERT_FALSE(s.bind_key(KeyAction::forward, Keymap::scancode_of("I")).has_value());
    run.load(R"({"objects": []})");
    // Presses a key, lets one input pass turn it into movement, then releases it and runs a second
    // pass. Without that second pass the key would still count as held when the next one is tried,
    // and W could seem to walk because of I.
    auto held_after = [&](const char* key) {
        in.queue_key(Keymap::scancode_of(key), true);
        in.input(run.scene());
        bool walks = in.snapshot().move_y > 0.5f;
        in.queue_key(Keymap::scancode_of(key), false);
        in.input(run.scene());
        return walks;
    };
    EXPECT_TRUE(held_after("I"));
    EXPECT_FALSE(held_after("W"));
    EXPECT_TRUE(held_after("Up"));                                     // the arrows always walk
    EXPECT_EQ(in.take_pressed_scancode(), Keymap::scancode_of("Up"));  // what the settings screen waits on
    EXPECT_EQ(in.take_pressed_scancode(), std::nullopt);
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

TEST(PlayerSettingsSound, music_and_effects_volumes_scale_their_own_voices_only) {
    AudioClip tone;
    tone.name = "tone";
    // A constant level, so an output sample depends only on the volumes and not on the position
    // within the clip.
    tone.samples.assign(64, 0.5f);
    Mixer mixer;
    mixer.play(1, tone, 1.0f, true, AudioBus::music);
    mixer.play(2, tone, 1.0f, true, AudioBus::effect);
    mixer.set_bus_volume(AudioBus::music, 0.2f);  // also for the voice already sounding
    // Room for 8 frames of two channels, matching the 8 passed to render.
    std::vector<float> out(16);
    mixer.render(out.data(), 8);
    // Music gives 0.5 * 0.2 = 0.1 and the effect a full 0.5, so 0.6 goes into soft_clip; a music
    // volume that leaked onto the effect bus would give 0.2.
    EXPECT_NEAR(out[0], soft_clip(0.5f * 0.2f + 0.5f), 1e-6);
    mixer.set_bus_volume(AudioBus::effect, 0);
    mixer.render(out.data(), 8);  // the effect glides out over this block
    // The block before still holds the fading effect, so only this second one can be compared with
    // the music alone.
    mixer.render(out.data(), 8);
    EXPECT_NEAR(out[0], soft_clip(0.5f * 0.2f), 1e-6);
    mixer.play(3, tone, 1.0f, false, AudioBus::effect);  // a new voice takes its bus's volume
    mixer.render(out.data(), 8);
    // Still just the music's 0.1: the new voice has to start at its bus's 0, with no burst at full
    // volume first.
    EXPECT_NEAR(out[0], soft_clip(0.5f * 0.2f), 1e-6);
}

TEST(PlayerSettingsSound, the_settings_reach_the_buses_and_every_sound_reaches_the_captions) {
    GameRun run;
    run.load_text("t", R"({"objects": [
        {"name": "music", "components": [{"type": "AudioSource", "clip": "menu_music", "bus": "music"}]},
        {"name": "door", "components": [{"type": "AudioSource", "clip": "door"}]}]})");
    // These modules come from the scene itself, so this also checks that the game connects
    // settings, sound and captions, which the Mixer test cannot show.
    auto& settings = *run.scene().module<PlayerSettings>();
    auto& audio = *run.scene().module<AudioSystem>();
    EXPECT_EQ(run.object("door").get<AudioSource>()->bus, AudioBus::effect);  // the default
    settings.set(PlayerSettings::music_volume, 30);
    settings.set(PlayerSettings::effects_volume, 70);
    // Settings hold whole percents and the buses take fractions, so 30 arrives as 0.3.
    EXPECT_FLOAT_EQ(audio.bus_volume(AudioBus::music), 0.3f);
    EXPECT_FLOAT_EQ(audio.bus_volume(AudioBus::effect), 0.7f);

    auto& captions = *run.scene().module<Captions>();
    captions.set_table({{"door", {"[door creaks]"}}});
    // Captions are off by default, so without this the list below would stay empty.
    settings.set(PlayerSettings::captions, 1);
    run.object("door").get<AudioSource>()->play();
    // Read without running a frame: playing the source has to report to the captions directly. The
    // source has no place, so the line carries no side mark.
    EXPECT_EQ(captions.lines(), std::vector<std::string>{"[door creaks]"});
    // An unknown bus name has to fail the load and not fall back to the default effect bus.
    EXPECT_THROW(run.load_text("bad", R"({"objects": [{"name": "x", "components": [
        {"type": "AudioSource", "clip": "door", "bus": "voice"}]}]})"),
                 std::exception);
}

}  // namespace
}  // namespace pk::test
