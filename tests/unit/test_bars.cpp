// The stacked bars and the scroller.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/font.h"
#include "text_bitmaps.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {

using Bars = SceneTest;

const uint8_t BAR[11] = {3, 2, 1, 2, 0, 1, 0, 1, 2, 1, 3};

void expect_bar(const Frame &f, int y, int start)
{
    for (int k = 0; k < 11; k++)
        if (start + k >= 0) {
            ASSERT_EQ(f.pixels[y * 160 + start + k], BAR[k]) << "row " << y << " col " << start + k;
        }
}

TEST_F(Bars, BarStartsAndTheStack)
{
    const Frame f = render(bars_draw, 0);
    // Row 0 holds exactly one bar, at 74..84, on white.
    for (int x = 0; x < 160; x++)
        EXPECT_EQ(at(f, x, 0), (x >= 74 && x <= 84) ? BAR[x - 74] : 0) << x;
    const int starts[] = {74, 78, 83, 87, 92, 96};
    for (int y = 0; y < 6; y++)
        expect_bar(f, y, starts[y]);
    // Row 1 keeps the part of row 0's bar that row 1's bar did not cover.
    for (int x = 74; x < 78; x++)
        EXPECT_EQ(at(f, x, 1), BAR[x - 74]);
    // Rows 85..127 repeat row 84 (the scroller is off screen at t = 0).
    for (int y = 85; y < 128; y++)
        ASSERT_EQ(std::memcmp(f.pixels + y * 160, f.pixels + 84 * 160, 160), 0) << y;
}

// Whole frames against the bars' arithmetic worked out here: the line built
// row by row with truncating halves and flooring shifts of sums that are
// negative half the time, and the scroller placed by its own formulas.
TEST_F(Bars, WholeFramesFollowTheArithmetic)
{
    int32_t sine[256];
    fill_sine_table(sine, 32767);
    const char *lines[] = {
        "booyakasha! marrowbent are back on the scene with the world's first pocket demo!", nullptr};
    const Bitmap *scroller = text_bitmap(lines);

    for (int32_t t : {0, 11, 3000, 7252, 9999, 15339}) {
        Frame want{};
        uint8_t line[160] = {};
        int32_t p = ((t * 5) >> 5) & 255, q = ((t * 3) >> 4) & 255;
        for (int y = 0; y < 128; y++) {
            if (y <= 84) {
                const int32_t x = ((sine[p] + sine[q]) * 149 / 2 >> 16) + 74;
                for (int i = 0; i < 11; i++)
                    if (x + i >= 0 && x + i < 160)
                        line[x + i] = BAR[i];
                p = (p + 2) & 255, q = (q + 3) & 255;
            }
            std::memcpy(want.pixels + y * 160, line, 160);
        }
        const int32_t sx = (sine[(t / 7) & 255] >> 10) - t / 11 + 160;
        const int32_t sy = sine[(t / 5) & 255] / 3600 + 80;
        paint_masked(want, *scroller, sx, sy);
        EXPECT_EQ(differing_pixels(render(bars_draw, t), want), 0) << "pixels unlike the arithmetic at t = " << t;
    }
}

TEST_F(Bars, BarStartingLeftOfTheLineDropsItsFirstByte)
{
    const Frame f = render(bars_draw, 7252);
    expect_bar(f, 39, -1);  // columns 0..9 hold bytes 1..10
}

TEST_F(Bars, ScrollerEntersFromTheRight)
{
    const char *text[] = {"b", nullptr};
    const Bitmap *b = text_bitmap(text);
    // t = 11: sx = 159, sy = 80: the first glyph column lands in screen column 159.
    const Frame f = render(bars_draw, 11);
    int drawn = 0;
    for (int r = 0; r < 16; r++)
        if (b->mask[r * b->width] == 0) {
            EXPECT_EQ(at(f, 159, 80 + r), b->pixels[r * b->width]) << r;
            drawn++;
        }
    EXPECT_GT(drawn, 8);
}

}  // namespace
