#pragma once
// Text for the user interface: two font faces (regular and bold) read from TrueType files, glyphs
// measured and rasterised on demand per pixel size into one alpha atlas, and text laid out in lines
// that wrap at spaces.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/ui_types.hpp"

namespace pk {

enum class FontFace { regular = 0, bold = 1 };

// One glyph of one face at one pixel size. Boxes are in pixels relative to the pen on the baseline, y down.
struct UiGlyph {
    float advance = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int atlas_x = -1, atlas_y = -1;  // texel position once rasterised
    int glyph_index = 0;
    int face = 0;
    int pixel_size = 0;
    bool rasterised = false;
    // True for glyphs without ink (spaces).
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A glyph placed in a laid-out block: pen position on the baseline, relative to the block's top-left.
struct PlacedGlyph {
    UiGlyph* glyph;
    float x, y;
};

// One line of a laid-out block: the bytes of the source text it shows and its width in pixels.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;
    float width = 0;   // widest line
    float height = 0;  // lines times line height
    float line_height = 0;
    float left = 0;  // x of the leftmost line start (alignment moves lines)
};

// A region of the atlas, in texels.
struct AtlasRegion {
    int x = 0, y = 0, w = 0, h = 0;
};

class UiFonts {
public:
    static constexpr int k_atlas_width = 1024;
    static constexpr int k_atlas_max_height = 4096;

    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // Sets the font files (an empty bold path uses the regular face for bold); they are read on first use.
    void set_paths(std::filesystem::path regular, std::filesystem::path bold);
    // Reads both faces now; throws EngineError naming a file that is missing or is not a font.
    void load();
    // True once both faces are read.
    bool loaded() const;

    // Lays out UTF-8 `text` at `pixel_size`, breaking lines at spaces so none is wider than `wrap_width`
    // (no wrapping when it is 0 or less) and aligning lines within `align_width`.
    TextBlock layout(std::string_view text, FontFace face, int pixel_size, float wrap_width,
                     float align_width, UiAlign align);
    // Distance between baselines at `pixel_size`.
    float line_height(FontFace face, int pixel_size);
    // Distance from the top of a line to its baseline.
    float ascent(FontFace face, int pixel_size);

    // Gives the glyph its texels in the atlas; false when the atlas has no room this frame.
    bool rasterise(UiGlyph& glyph);
    // An anti-aliased ring mask of `diameter` texels with a band `thickness` wide; null when there is no
    // room.
    const AtlasRegion* ring(int diameter, int thickness);
    // Ends a frame of drawing: when the atlas ran full, it is emptied and true is returned (draw again).
    bool end_frame();
    // Changes whenever cached glyphs are dropped; layouts made under an older value are stale.
    uint64_t generation() const { return generation_; }

    // The alpha atlas all glyphs and masks live in.
    const UiAtlas& atlas() const { return atlas_; }

private:
    struct Face;
    Face& face(FontFace f);
    UiGlyph& glyph(Face& f, int face_id, int pixel_size, uint32_t codepoint);
    // The glyph of every code point (null for a line break) and its pen advance, with the kerning to the
    // next one folded in.
    void shape(Face& f, int face_id, int pixel_size, const std::vector<uint32_t>& codepoints,
               std::vector<UiGlyph*>& glyphs, std::vector<float>& advances);
    bool allocate(int w, int h, AtlasRegion& out);
    void reset_atlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    UiAtlas atlas_;
    uint64_t generation_ = 1;
    bool overflow_ = false;
};

// Decodes UTF-8 into code points with the byte offset of each; malformed bytes become U+FFFD.
void decode_utf8(std::string_view s, std::vector<uint32_t>& cps, std::vector<size_t>& offsets);

}  // namespace pk
