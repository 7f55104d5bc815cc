/*
 * Loads two font faces, turns UTF-8 text into positioned glyphs, and packs glyph bitmaps and rings
 * into one alpha atlas that grows on demand. Layout decodes, shapes, breaks and places text from
 * font metrics alone; texels are written later, when a glyph is rasterised or a ring is requested.
 * Once the atlas is full, an overflow flag refuses new entries until the end of the frame, when
 * everything cached is dropped and the generation rises. Glyph and ring pointers obtained earlier
 * are invalid from then on.
 */
#include "platform/ui/font.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <unordered_map>

#include "platform/base/error.hpp"

namespace pk {

struct UiFonts::Face {
    std::filesystem::path path;
    // info points into these bytes, so they must stay in place for as long as the face is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ready = false;
    int ascent = 0, descent = 0, line_gap = 0;
};

struct UiFonts::Impl {
    Face faces[2];
    // Rehashing does not move the elements of an unordered_map, so glyph pointers stay valid until
    // reset_atlas() clears it.
    std::unordered_map<uint64_t, UiGlyph> glyphs;
    std::map<std::pair<int, int>, AtlasRegion> rings;
    // A horizontal strip of the atlas: top row, height, and the next free column. Strips fill from
    // left to right and give no space back before a reset.
    struct Shelf {
        int y, h, x;
    };
    std::vector<Shelf> shelves;
    int next_y = 0;
};

namespace {

constexpr int k_pad = 1;  // empty texels around every region so bilinear sampling does not bleed

std::vector<unsigned char> read_file(const std::filesystem::path& p) {
    // Opened at the end so that tellg() gives the file size.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in)
        throw EngineError("font file not found or unreadable: " + p.string());
    std::streamoff size = in.tellg();
    if (size <= 0 || std::filesystem::is_directory(p))
        throw EngineError("font file not found or unreadable: " + p.string());
    std::vector<unsigned char> data(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        throw EngineError("font file not found or unreadable: " + p.string());
    return data;
}

}  // namespace

// Fills both vectors in step: each code point and the byte offset where it starts. A malformed or
// truncated sequence gives U+FFFD for its first byte only, and decoding resumes at the very next
// byte.
void decode_utf8(std::string_view s, std::vector<uint32_t>& cps, std::vector<size_t>& offsets) {
    cps.clear();
    offsets.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= s.size();
            // The mask keeps the payload bits of the lead byte, 0x1F for two bytes. C3 A9 starts
            // with 3, then (3 << 6) | 0x29 gives 0xE9.
            uint32_t v = b & (0x7F >> len);
            for (size_t k = 1; ok && k < len; ++k) {
                auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80)
                    ok = false;
                else
                    v = (v << 6) | (c & 0x3F);
            }
            if (ok) {
                cp = v;
            } else {
                len = 1;
            }
        }
        cps.push_back(cp);
        offsets.push_back(i);
        i += len;
    }
}

UiFonts::UiFonts() : impl_(std::make_unique<Impl>()) {
    atlas_.width = k_atlas_width;
    atlas_.height = 512;
    atlas_.alpha.assign(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
}

UiFonts::~UiFonts() = default;

void UiFonts::set_paths(std::filesystem::path regular, std::filesystem::path bold) {
    if (bold.empty())
        bold = regular;
    // Setting the same paths again keeps the loaded faces and the atlas.
    if (impl_->faces[0].path == regular && impl_->faces[1].path == bold)
        return;
    impl_->faces[0] = Face{};
    impl_->faces[1] = Face{};
    impl_->faces[0].path = std::move(regular);
    impl_->faces[1].path = std::move(bold);
    // Cached glyphs carry indices and metrics of the old fonts, so they must go with them.
    reset_atlas();
}

bool UiFonts::loaded() const {
    return impl_->faces[0].ready && impl_->faces[1].ready;
}

void UiFonts::load() {
    face(FontFace::regular);
    face(FontFace::bold);
}

UiFonts::Face& UiFonts::face(FontFace which) {
    Face& f = impl_->faces[static_cast<int>(which)];
    if (f.ready)
        return f;
    if (f.path.empty())
        throw EngineError("no font file set for the user interface");
    f.data = read_file(f.path);
    int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset))
        throw EngineError("not a TrueType font: " + f.path.string());
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.line_gap);
    // Set last, so a load that threw is tried again on the next call.
    f.ready = true;
    return f;
}

float UiFonts::line_height(FontFace which, int px) {
    Face& f = face(which);
    float s = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    return std::ceil(static_cast<float>(f.ascent - f.descent + f.line_gap) * s);
}

float UiFonts::ascent(FontFace which, int px) {
    Face& f = face(which);
    float s = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    // Half the line gap above the ascent keeps the text centred in its line.
    return std::round((static_cast<float>(f.ascent) + static_cast<float>(f.line_gap) * 0.5f) * s);
}

UiGlyph& UiFonts::glyph(Face& f, int face_id, int px, uint32_t cp) {
    // Face in the top byte, pixel size in the next 24 bits, code point in the low 32: face 1 at 16
    // px with 'A' gives 0x0100001000000041.
    uint64_t key = (static_cast<uint64_t>(face_id) << 56) | (static_cast<uint64_t>(px & 0xFFFFFF) << 32) | cp;
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end())
        return it->second;
    UiGlyph g;
    g.face = face_id;
    g.pixel_size = px;
    g.glyph_index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
    float s = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g.glyph_index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * s;
    // Only the pixel bounds are computed here, so measuring text takes no atlas space.
    stbtt_GetGlyphBitmapBox(&f.info, g.glyph_index, s, s, &g.x0, &g.y0, &g.x1, &g.y1);
    return impl_->glyphs.emplace(key, g).first->second;
}

namespace {

// The shaped code points of a text: glyph (null for a line break) and pen advance of each.
struct GlyphRun {
    std::vector<UiGlyph*> glyphs;
    std::vector<float> advances;

    // Width of code points [b, e) on one line. The last glyph's own advance counts, not its kerning with
    // what follows on another line.
    float width(size_t b, size_t e) const {
        float w = 0;
        for (size_t i = b; i < e; ++i)
            w += advances[i];
        // The last advance may include kerning towards the next glyph. With an advance of 10 and
        // kerning of -2, it counts as 10 here, not 8.
        if (e > b && glyphs[e - 1])
            w += glyphs[e - 1]->advance - advances[e - 1];
        return w;
    }
};

// A line as a range of code points [b, e) and its width.
struct LineRange {
    size_t b, e;
    float w;
};

// Breaks the paragraph [para, para_end) at spaces so no line is wider than `wrap_width`; the space at a
// break is dropped, and a word wider than the whole line is cut between characters.
void wrap_paragraph(const std::vector<uint32_t>& cps, const GlyphRun& run, size_t para, size_t para_end,
                    float wrap_width, std::vector<LineRange>& out) {
    // line_b is the start of the line still open, and any tells whether it already holds a word.
    size_t line_b = para;
    size_t i = para;
    bool any = false;
    while (i < para_end) {
        size_t word_b = i;
        size_t word_e = word_b;
        while (word_e < para_end && cps[word_e] != ' ')
            ++word_e;
        // With characters 10 wide and a wrap width of 50, "aa bb cc" fits up to "aa bb"; adding
        // "cc" makes 80, so [0, 5) is emitted and the next line starts at 6.
        if (any && run.width(line_b, word_e) > wrap_width) {
            out.push_back({line_b, word_b - 1, run.width(line_b, word_b - 1)});
            line_b = word_b;
            any = false;
        }
        // Each piece takes at least one character, even one wider than the line, so the loop
        // advances. Seven characters of width 10 at a wrap width of 30 give two pieces of three;
        // the seventh stays open and later words may join it.
        if (!any && run.width(line_b, word_e) > wrap_width) {
            size_t k = line_b;
            while (k < word_e) {
                size_t e = k + 1;
                while (e < word_e && run.width(k, e + 1) <= wrap_width)
                    ++e;
                if (e == word_e)
                    break;
                out.push_back({k, e, run.width(k, e)});
                k = e;
            }
            line_b = k;
        }
        any = true;
        i = word_e < para_end ? word_e + 1 : word_e;
    }
    out.push_back({line_b, para_end, run.width(line_b, para_end)});
}

// The lines of the text: one per paragraph (between line breaks), more where wrapping breaks them.
std::vector<LineRange> break_lines(const std::vector<uint32_t>& cps, const GlyphRun& run, float wrap_width) {
    std::vector<LineRange> ranges;
    size_t para = 0;
    // The <= lets an empty text give one empty line, and a trailing line break give an empty last
    // line.
    while (para <= cps.size()) {
        size_t para_end = para;
        while (para_end < cps.size() && cps[para_end] != '\n')
            ++para_end;
        if (wrap_width > 0)
            wrap_paragraph(cps, run, para, para_end, wrap_width, ranges);
        else
            ranges.push_back({para, para_end, run.width(para, para_end)});
        para = para_end + 1;
    }
    return ranges;
}

// Places the glyphs of each line on its baseline, aligned within `align_width`.
TextBlock place_lines(std::string_view text, const std::vector<size_t>& offs, const GlyphRun& run,
                      const std::vector<LineRange>& ranges, float line_height, float ascent,
                      float align_width, UiAlign align) {
    TextBlock block;
    block.line_height = line_height;
    block.left = align_width;
    for (size_t li = 0; li < ranges.size(); ++li) {
        const LineRange& r = ranges[li];
        TextLine line;
        // A range may start or end just past the last code point, which has no offset; the text
        // size stands in for it.
        line.begin = r.b < offs.size() ? offs[r.b] : text.size();
        line.end = r.e < offs.size() ? offs[r.e] : text.size();
        line.width = r.w;
        // A line wider than align_width gets a negative x when centred or right-aligned, and left
        // then goes below zero too.
        float x = 0;
        if (align == UiAlign::center)
            x = std::round((align_width - r.w) * 0.5f);
        else if (align == UiAlign::right)
            x = std::round(align_width - r.w);
        block.left = std::min(block.left, x);
        float baseline = ascent + static_cast<float>(li) * block.line_height;
        for (size_t i = r.b; i < r.e; ++i) {
            UiGlyph* g = run.glyphs[i];
            // Line breaks and empty glyphs are not placed, but the pen still moves by their
            // advance.
            if (g && !g->empty())
                block.glyphs.push_back({g, x, baseline});
            x += run.advances[i];
        }
        block.width = std::max(block.width, r.w);
        block.lines.push_back(line);
    }
    if (ranges.empty())
        block.left = 0;
    block.height = static_cast<float>(block.lines.size()) * block.line_height;
    return block;
}

}  // namespace

void UiFonts::shape(Face& f, int face_id, int px, const std::vector<uint32_t>& cps, std::vector<UiGlyph*>& gl,
                    std::vector<float>& adv) {
    float s = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    gl.assign(cps.size(), nullptr);
    adv.assign(cps.size(), 0);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n')
            continue;
        gl[i] = &glyph(f, face_id, px, cps[i]);
        adv[i] = gl[i]->advance;
        // Kerning is folded into the previous glyph's advance, so placing only has to sum
        // advances. A line break leaves a null glyph, so no kerning crosses it.
        if (i > 0 && gl[i - 1])
            adv[i - 1] += static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, gl[i - 1]->glyph_index,
                                                                       gl[i]->glyph_index)) *
                          s;
    }
}

TextBlock UiFonts::layout(std::string_view text, FontFace which, int px, float wrap_width, float align_width,
                          UiAlign align) {
    // Clamped before use, so shaping, line height and ascent all work from the same size.
    px = std::max(px, 1);
    thread_local std::vector<uint32_t> cps;
    thread_local std::vector<size_t> offs;
    decode_utf8(text, cps, offs);
    GlyphRun run;
    shape(face(which), static_cast<int>(which), px, cps, run.glyphs, run.advances);
    const std::vector<LineRange> ranges = break_lines(cps, run, wrap_width);
    return place_lines(text, offs, run, ranges, line_height(which, px), ascent(which, px), align_width,
                       align);
}

// Finds room for a w by h region and returns it without its padding. The first suitable shelf in
// creation order wins; otherwise a new shelf opens below the last one.
bool UiFonts::allocate(int w, int h, AtlasRegion& out) {
    int pw = w + 2 * k_pad, ph = h + 2 * k_pad;
    if (pw > atlas_.width)
        return false;
    // For a shelf 20 high, a padded height of 15 is accepted (60 >= 60) and 14 is not (56 < 60).
    for (auto& sh : impl_->shelves) {
        // Only shelves close to the glyph's height, so one tall glyph does not waste a row of small ones.
        if (ph <= sh.h && ph * 4 >= sh.h * 3 && sh.x + pw <= atlas_.width) {
            out = {sh.x + k_pad, sh.y + k_pad, w, h};
            sh.x += pw;
            return true;
        }
    }
    while (impl_->next_y + ph > atlas_.height) {
        if (atlas_.height >= k_atlas_max_height)
            return false;
        // The width stays fixed, so growing only appends rows and existing regions keep their
        // pixel positions. Texture coordinates divided by the height do change.
        atlas_.height *= 2;
        atlas_.alpha.resize(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
        ++atlas_.version;
    }
    impl_->shelves.push_back({impl_->next_y, ph, pw});
    out = {k_pad, impl_->next_y + k_pad, w, h};
    impl_->next_y += ph;
    return true;
}

bool UiFonts::rasterise(UiGlyph& g) {
    // Tested before the overflow flag, so glyphs already drawn remain usable after the atlas fills
    // up.
    if (g.rasterised)
        return true;
    if (overflow_)
        return false;
    AtlasRegion r;
    int w = g.x1 - g.x0, h = g.y1 - g.y0;
    if (!allocate(w, h, r)) {
        // One failure blocks all new glyphs and rings, even smaller ones that might fit, until
        // end_frame() resets the atlas.
        overflow_ = true;
        return false;
    }
    Face& f = impl_->faces[g.face];
    float s = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(g.pixel_size));
    // The atlas width is passed as the stride, so each bitmap row lands one atlas row below the
    // previous one.
    stbtt_MakeGlyphBitmap(&f.info, &atlas_.alpha[static_cast<size_t>(r.y) * atlas_.width + r.x], w, h,
                          atlas_.width, s, s, g.glyph_index);
    g.atlas_x = r.x;
    g.atlas_y = r.y;
    g.rasterised = true;
    ++atlas_.version;
    return true;
}

const AtlasRegion* UiFonts::ring(int diameter, int thickness) {
    // Clamped before the key is built, so out-of-range requests share the entry of the nearest
    // allowed size. A diameter of at least 4 keeps the thickness range valid.
    diameter = std::clamp(diameter, 4, 1024);
    thickness = std::clamp(thickness, 1, diameter / 2);
    auto key = std::make_pair(diameter, thickness);
    auto it = impl_->rings.find(key);
    if (it != impl_->rings.end())
        return &it->second;
    if (overflow_)
        return nullptr;
    AtlasRegion r;
    if (!allocate(diameter, diameter, r)) {
        overflow_ = true;
        return nullptr;
    }
    float outer = static_cast<float>(diameter) * 0.5f;
    float inner = outer - static_cast<float>(thickness);
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // The 0.5 measures from the texel's centre. For diameter 10 and thickness 2 the band
            // runs from 3 to 5: distance 4 gets full coverage, 3.5 and 4.5 get half.
            float dx = static_cast<float>(x) + 0.5f - outer, dy = static_cast<float>(y) + 0.5f - outer;
            float d = std::sqrt(dx * dx + dy * dy);
            // Coverage of the band [inner, outer] with a one-texel soft edge on both sides.
            float a = std::clamp(outer - d, 0.0f, 1.0f) * std::clamp(d - inner, 0.0f, 1.0f);
            atlas_.alpha[static_cast<size_t>(r.y + y) * atlas_.width + r.x + x] =
                static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    ++atlas_.version;
    return &impl_->rings.emplace(key, r).first->second;
}

// Returns true when the atlas was emptied, which means text laid out earlier has to be laid out
// again before it is drawn. Resetting here rather than on the failed request keeps pointers valid
// during the frame.
bool UiFonts::end_frame() {
    if (!overflow_)
        return false;
    reset_atlas();
    return true;
}

// The atlas keeps its grown height and the faces stay loaded; only the cached entries and texels
// are cleared.
void UiFonts::reset_atlas() {
    impl_->glyphs.clear();
    impl_->rings.clear();
    impl_->shelves.clear();
    impl_->next_y = 0;
    std::fill(atlas_.alpha.begin(), atlas_.alpha.end(), 0);
    ++atlas_.version;
    ++generation_;
    overflow_ = false;
}

}  // namespace pk
