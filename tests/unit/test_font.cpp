// Glyph font: the art rules of every glyph and the layout of text bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/font.h"
#include "text_bitmaps.h"

namespace {

int width_of(const Glyph *g)
{
    // A glyph's width is taken from its first row; the test below requires every row to match it.
    return static_cast<int>(std::strlen(g->rows[0]));
}

TEST(Font, EveryGlyphKeepsTheArtRules)
{
    // Widths for A..Z in order; each lowercase letter takes its capital's width. Every other code
    // below 128 is 16 wide.
    const int widths[26] = {16, 16, 16, 16, 16, 13, 16, 16, 7, 16, 16, 8, 23,
                            16, 16, 16, 16, 14, 16, 9, 16, 16, 23, 16, 16, 16};
    for (int c = 0; c < 128; c++) {
        const Glyph *g = glyph_map[c];
        ASSERT_NE(g, nullptr) << c;
        int want = 16;
        if (c == '!') want = 7;
        else if (c == '\'') want = 8;
        else if (c >= 'A' && c <= 'Z') want = widths[c - 'A'];
        else if (c >= 'a' && c <= 'z') want = widths[c - 'a'];
        ASSERT_EQ(width_of(g), want) << "code " << c;
        for (int r = 0; r < 16; r++) {
            const std::string row = g->rows[r];
            ASSERT_EQ(static_cast<int>(row.size()), want) << "code " << c << " row " << r;
            // Only O, o, X, space and '.' may appear, and each row ends in '.', which is
            // transparent and spaces glyphs apart.
            EXPECT_EQ(row.find_first_not_of("OoX ."), std::string::npos) << "code " << c << " row " << r;
            EXPECT_EQ(row.back(), '.') << "code " << c << " row " << r;
        }
    }
}

TEST(Font, LettersShareOneGlyphPerCaseAndOthersAreBlank)
{
    for (int c = 'a'; c <= 'z'; c++)
        EXPECT_EQ(glyph_map[c], glyph_map[c - 32]);
    const Glyph *blank = glyph_map[' '];
    for (int c = 0; c < 128; c++) {
        const bool own = c == '!' || c == '\'' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!own) {
            // Every code without its own glyph must point to the very same blank glyph object.
            EXPECT_EQ(glyph_map[c], blank) << c;
        }
    }
    for (int r = 0; r < 16; r++)
        EXPECT_STREQ(blank->rows[r], "................");
    EXPECT_NE(glyph_map['!'], blank);
    EXPECT_NE(glyph_map['\''], blank);
}

TEST(Font, FixedGlyphsAreExact)
{
    EXPECT_STREQ(glyph_map['!']->rows[0], "XXXXX .");
    EXPECT_STREQ(glyph_map['!']->rows[12], ".......");
    EXPECT_STREQ(glyph_map['\'']->rows[1], ".OOOOo .");
    EXPECT_STREQ(glyph_map['a']->rows[8], "..XXOOOOOOOoXo .");
    EXPECT_STREQ(glyph_map['A']->rows[15], "               .");
}

// Each glyph pixel as the bitmap must hold it: {pixel, mask}.
void expect_glyph_at(const Bitmap *bm, const Glyph *g, int x0, int y0)
{
    for (int r = 0; r < 16; r++)
        for (int k = 0; k < width_of(g); k++) {
            const char ch = g->rows[r][k];
            const int at = (y0 + r) * bm->width + x0 + k;
            // O is opaque 0, o opaque 1, X opaque 2 and a space opaque 3, so in glyph art a space
            // is ink, not a gap; only '.' is transparent, with pixel 0.
            const int pixel = ch == 'o' ? 1 : ch == 'X' ? 2 : ch == ' ' ? 3 : 0;
            const int mask = (ch == 'O' || ch == 'o' || ch == 'X' || ch == ' ') ? 0 : 255;
            ASSERT_EQ(bm->pixels[at], pixel) << "r" << r << " k" << k;
            ASSERT_EQ(bm->mask[at], mask) << "r" << r << " k" << k;
        }
}

// True when rows y0..y1 - 1 are fully transparent with zero pixels, as an empty or all-blank line
// must be.
bool transparent_rows(const Bitmap *bm, int y0, int y1)
{
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < bm->width; x++)
            if (bm->mask[y * bm->width + x] != 255 || bm->pixels[y * bm->width + x] != 0)
                return false;
    return true;
}

TEST(Font, TextBitmapLayout)
{
    struct Case {
        std::vector<const char *> lines;
        int width, height;
    } cases[] = {
        {{"AB"}, 32, 16},
        {{"fear", "the pod"}, 105, 32},
        {{"", "AB", ""}, 32, 48},
        {{"", ""}, 0, 32},
        {{}, 0, 0},
        {{" 7,"}, 48, 16},
        {{"for it", "is shiny"}, 110, 32},
    };
    for (Case &c : cases) {
        // text_bitmap reads lines up to a null pointer, so the terminator is appended here.
        c.lines.push_back(nullptr);
        const Bitmap *bm = text_bitmap(c.lines.data());
        EXPECT_EQ(bm->width, c.width);
        EXPECT_EQ(bm->height, c.height);
    }

    const char *ab[] = {"AB", nullptr};
    const Bitmap *bm = text_bitmap(ab);
    expect_glyph_at(bm, glyph_map['A'], 0, 0);
    expect_glyph_at(bm, glyph_map['B'], 16, 0);

    const char *fear[] = {"fear", "the pod", nullptr};
    bm = text_bitmap(fear);
    expect_glyph_at(bm, glyph_map['f'], 23, 0);    // (105 - 59) / 2
    // r follows f (13 wide), then e and a (16 each).
    expect_glyph_at(bm, glyph_map['r'], 23 + 13 + 16 + 16, 0);
    expect_glyph_at(bm, glyph_map['t'], 0, 16);
    // "the pod" is the widest line, so it starts at column 0 and its last glyph d starts at 105 -
    // 16 = 89.
    expect_glyph_at(bm, glyph_map['d'], 89, 16);
    for (int y = 0; y < 16; y++)   // left of the centred line: untouched
        for (int x = 0; x < 23; x++)
            ASSERT_EQ(bm->mask[y * 105 + x], 255);

    const char *gaps[] = {"", "a", " 1,", "", nullptr};
    bm = text_bitmap(gaps);
    EXPECT_TRUE(transparent_rows(bm, 0, 16));
    // Rows 32..63 hold " 1," and an empty line: the space, the digit and the comma all draw the
    // all-dot blank glyph, so they stay transparent.
    EXPECT_TRUE(transparent_rows(bm, 32, 64));
}

TEST(Font, CaseDoesNotMatter)
{
    const char *a[] = {"Ab", nullptr};
    const char *b[] = {"aB", nullptr};
    const Bitmap *x = text_bitmap(a), *y = text_bitmap(b);
    ASSERT_EQ(x->width, y->width);
    // 32 x 16 covers the whole bitmap of two 16-wide letters.
    EXPECT_EQ(std::memcmp(x->pixels, y->pixels, 32 * 16), 0);
    EXPECT_EQ(std::memcmp(x->mask, y->mask, 32 * 16), 0);
}

TEST(Font, TextWidth)
{
    struct Case { const char *text; int width; } cases[] = {
        {"fear", 59}, {"", 0}, {"the pod", 105}, {"and all at", 137},
        {"!'", 15}, {"mw", 46}, {"il", 15}, {"0123456789", 160},
        {"\x80\xff", 32},   // bytes above 127 are blank gaps
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_width(c.text), c.width) << c.text;
}

TEST(Font, HighBytesDrawAsBlank)
{
    // Each of the two bytes above 127 draws as a 16-wide blank, so z starts at 16 + 32 = 48.
    const char *high[] = {"a\xc3\xa9z", nullptr};
    const Bitmap *bm = text_bitmap(high);
    ASSERT_EQ(bm->width, 16 + 16 + 16 + 16);
    for (int y = 0; y < 16; y++)
        for (int x = 16; x < 48; x++)
            ASSERT_EQ(bm->mask[y * bm->width + x], 255);
    expect_glyph_at(bm, glyph_map['z'], 48, 0);
}

}  // namespace
