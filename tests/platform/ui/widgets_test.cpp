/*
 * Checks text layout, font loading, glyph drawing and the timed progress bar against real fonts
 * and a real engine run. The text tests either load a one-widget scene and read back its cached
 * layout, or call the font layout directly with chosen widths. The drawing tests run frames and
 * then inspect the draw list and the glyph atlas. Font paths are shared by the whole process, so a
 * test that changes them has to restore them.
 */
#include "platform/ui/widgets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/error.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

// A line holds offsets into the source text, with the end exclusive, so the space or newline at a
// break belongs to neither neighbour.
std::string line_text(const std::string& text, const TextLine& l) {
    return text.substr(l.begin, l.end - l.begin);
}

// The fields are pasted as they are into the Text component after a comma, so they must be valid
// JSON members with no trailing comma.
std::string text_scene(const std::string& fields) {
    return R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "t", "components": [{"type": "Text", "size": [500, 400], )" +
           fields + "}]}]}]}";
}

TEST(UiText, wrap_breaks_at_spaces_and_keeps_every_line_inside_the_width) {
    const std::string text = "The teacher walks to the kitchen, then she looks under the table for her keys";
    UiRun run;
    run.load(text_scene(R"("text": ")" + text + R"(", "font_size": 40)"));
    run.frame();
    auto& t = run.get<Text>("/canvas/t");
    // The default 1920x1080 screen has scale 1, so the widget's 500 units are also the 500 pixels
    // that the widths below are held to.
    const TextBlock& b = t.layout(run.ui().fonts(), run.ui().scale(run.scene()));
    ASSERT_GE(b.lines.size(), 3u);

    std::string joined;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const TextLine& l = b.lines[i];
        EXPECT_LE(l.width, 500) << i;
        EXPECT_GT(l.width, 0) << i;
        if (i > 0) {
            // Lines start right after a space of the text: breaks fall on spaces, which are dropped.
            EXPECT_EQ(text[l.begin - 1], ' ') << i;
            joined += ' ';
        }
        joined += line_text(text, l);
        if (i + 1 < b.lines.size()) {
            // Greedy: the next word would not have fitted on this line.
            const TextLine& next = b.lines[i + 1];
            // When the next line is a single word, find gives npos and substr takes the whole
            // line.
            std::string first_word = line_text(text, next).substr(0, line_text(text, next).find(' '));
            // A wrap width of 0 turns wrapping off, so this measures the full width the line would
            // have had with one more word.
            TextBlock longer =
                run.ui().fonts().layout(line_text(text, l) + " " + first_word, FontFace::regular,
                                        t.pixel_size(1), 0, 0, UiAlign::left);
            EXPECT_GT(longer.width, 500) << i;
        }
    }
    // One space put back per break must rebuild the text exactly, which catches lost, repeated or
    // reordered characters.
    EXPECT_EQ(joined, text);
    EXPECT_FLOAT_EQ(b.height, b.line_height * static_cast<float>(b.lines.size()));
}

TEST(UiText, long_words_newlines_and_unwrapped_text) {
    UiRun run;
    run.load(text_scene(R"("text": "x")"));
    run.frame();
    UiFonts& f = run.ui().fonts();

    // A word wider than the line is cut between characters.
    std::string word(60, 'W');
    TextBlock cut = f.layout(word, FontFace::regular, 36, 300, 300, UiAlign::left);
    ASSERT_GE(cut.lines.size(), 2u);
    size_t total = 0;
    for (auto& l : cut.lines) {
        EXPECT_LE(l.width, 300);
        total += l.end - l.begin;
    }
    // Unlike a break at a space, a cut inside a word drops nothing: the pieces add up to all 60
    // characters.
    EXPECT_EQ(total, word.size());

    TextBlock two = f.layout("one\ntwo words", FontFace::regular, 36, 1000, 1000, UiAlign::left);
    ASSERT_EQ(two.lines.size(), 2u);
    // The newline sits at offset 3 and is skipped, so the second line begins at 4.
    EXPECT_EQ(two.lines[1].begin, 4u);

    TextBlock one = f.layout("never wraps when wrapping is off however long it gets", FontFace::regular, 36,
                             0, 100, UiAlign::left);
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_GT(one.width, 100);

    // Centred and right-aligned lines move right by half and all of the spare width.
    TextBlock l = f.layout("Hi", FontFace::regular, 36, 400, 400, UiAlign::left);
    TextBlock c = f.layout("Hi", FontFace::regular, 36, 400, 400, UiAlign::center);
    TextBlock r = f.layout("Hi", FontFace::regular, 36, 400, 400, UiAlign::right);
    EXPECT_NEAR(c.glyphs[0].x - l.glyphs[0].x, (400 - l.width) / 2, 1);
    EXPECT_NEAR(r.glyphs[0].x - l.glyphs[0].x, 400 - l.width, 1);

    // Bold is wider than regular.
    EXPECT_GT(f.layout("Bold words", FontFace::bold, 36, 0, 0, UiAlign::left).width,
              f.layout("Bold words", FontFace::regular, 36, 0, 0, UiAlign::left).width);
}

TEST(UiText, layout_is_cached_until_the_text_changes) {
    UiRun run;
    run.load(text_scene(R"("text": "")"));
    auto& t = run.get<Text>("/canvas/t");
    const std::string full = "Find the mouse trap in the kitchen";
    // A typewriter adds a character every few frames; layout runs once per change, not once per frame.
    for (size_t n = 1; n <= 10; ++n) {
        // No frame runs before this loop, so the count covers just these ten texts, each shown for
        // four frames: 40 frames, 10 layouts.
        t.set_text(full.substr(0, n));
        for (int k = 0; k < 4; ++k)
            run.frame();
    }
    EXPECT_EQ(t.layout_count(), 10u);
    run.advance(0.5);
    EXPECT_EQ(t.layout_count(), 10u);
    // A new screen size lays out again.
    run.input().set_screen_size(1280, 720);
    run.frame();
    EXPECT_EQ(t.layout_count(), 11u);
}

TEST(UiText, font_size_never_goes_below_the_phone_minimum) {
    Text t;
    t.font_size = 10;
    EXPECT_EQ(t.pixel_size(1.0f), 28);
    // The minimum scales with the screen: size 10 is raised to 28, and 28 * 2/3 = 18.67 rounds to
    // 19.
    EXPECT_EQ(t.pixel_size(2.0f / 3.0f), 19);
    t.font_size = 48;
    EXPECT_EQ(t.pixel_size(1.0f), 48);
    EXPECT_EQ(t.pixel_size(2.0f), 96);
}

// Puts the default fonts back whatever a test set.
class FontPathGuard {
public:
    // Saves both paths on construction, so it has to be created before a test changes either one.
    // The destructor also runs when an assertion returns early or an exception leaves the test.
    FontPathGuard() : regular_(UiSystem::font_path()), bold_(UiSystem::bold_font_path()) {}
    ~FontPathGuard() {
        UiSystem::set_font_path(regular_);
        UiSystem::set_bold_font_path(bold_);
    }

private:
    std::filesystem::path regular_, bold_;
};

TEST(UiFont, missing_or_broken_font_file_is_an_error_naming_it) {
    FontPathGuard guard;
    UiSystem::set_font_path("/nonexistent/fonts/Missing.ttf");
    try {
        // Fonts are loaded while the interface is installed, so the error comes out of the
        // constructor.
        UiRun run;
        FAIL() << "installed without a font";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/Missing.ttf"), std::string::npos)
            << e.what();
    }

    auto junk = std::filesystem::temp_directory_path() / "pk_ui_not_a_font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // font loader reads it.
    std::ofstream(junk) << "this is no font";
    // The regular path still names the missing file. Pointing it at a working font leaves the bold
    // one as the only cause of failure.
    UiSystem::set_font_path(UiSystem::bold_font_path());
    UiSystem::set_bold_font_path(junk);
    try {
        UiRun run;
        FAIL() << "installed with a broken bold font";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("not a TrueType font: " + junk.string()), std::string::npos)
            << e.what();
    }
    std::filesystem::remove(junk);
}

TEST(UiFont, glyphs_are_rasterised_into_the_atlas_when_first_drawn) {
    UiRun run;
    run.load(text_scene(R"("text": "A")"));
    const UiAtlas& atlas = run.ui().fonts().atlas();
    // Read before the first frame, so a higher version afterwards comes from drawing the letter.
    uint64_t before = atlas.version;
    run.frame();
    EXPECT_GT(atlas.version, before);
    const UiQuad& q = run.ui().draw_list().quads.at(0);
    ASSERT_TRUE(q.textured);
    // The quad samples texels that hold the glyph's coverage.
    int x0 = static_cast<int>(q.u0 * static_cast<float>(atlas.width));
    int x1 = static_cast<int>(q.u1 * static_cast<float>(atlas.width));
    int y0 = static_cast<int>(q.v0 * static_cast<float>(atlas.height));
    int y1 = static_cast<int>(q.v1 * static_cast<float>(atlas.height));
    int lit = 0;
    // Counts texels above half coverage. The quad's 0 to 1 coordinates were scaled to texels
    // above, and more than 20 lit ones rule out a blank patch of the atlas.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += atlas.alpha[static_cast<size_t>(y) * atlas.width + x] > 128;
    EXPECT_GT(lit, 20);
    EXPECT_NEAR(q.x1 - q.x0, x1 - x0, 1);
    // Drawing again reuses the texels.
    before = atlas.version;
    run.frame();
    EXPECT_EQ(atlas.version, before);
}

// --- progress bar ---------------------------------------------------------------------------------

TEST(UiProgressBar, fills_steadily_over_its_duration_from_when_it_is_shown) {
    UiRun run;
    run.load(R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "loading", "shown": false, "components": [{"type": "ProgressBar", "mode": "timed", "duration": 4}]},
      {"name": "fixed", "components": [{"type": "ProgressBar", "value": 0.3}]}]}]})");
    // A second spent hidden must not count towards the duration.
    run.advance(1);
    auto& bar = run.get<ProgressBar>("/canvas/loading");
    EXPECT_EQ(bar.value, 0);
    run.at("/canvas/loading").set_shown(true);
    // One frame of a 4 s bar is 1/240, about 0.0042, so the value may be off by a single frame
    // plus rounding.
    const double tol = 1.0 / 60 / 4 + 1e-4;
    // The repeated 1.0 is the fifth second of a four-second bar: it stays full and does not run
    // past the end.
    for (double expected : {0.25, 0.5, 0.75, 1.0, 1.0}) {
        run.advance(1);
        EXPECT_NEAR(bar.value, expected, tol);
    }
    // Shown again, it starts over.
    run.at("/canvas/loading").set_shown(false);
    run.at("/canvas/loading").set_shown(true);
    run.advance(2);
    EXPECT_NEAR(bar.value, 0.5, tol);
    // Paused game time holds it.
    run.engine().clock().set_time_scale(1e-6);
    float held = bar.value;
    run.advance(10);
    EXPECT_NEAR(bar.value, held, 1e-4);
    EXPECT_FLOAT_EQ(run.get<ProgressBar>("/canvas/fixed").value, 0.3f);

    // The fill is drawn over the back, as wide as the value says.
    const auto& quads = run.ui().draw_list().quads;
    // Each of the two bars draws a back and a fill, in scene order, so quads 0 and 1 belong to the
    // timed bar.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[1].x1 - quads[1].x0, (quads[0].x1 - quads[0].x0) * held, 0.5);
}

}  // namespace
}  // namespace pk::test
