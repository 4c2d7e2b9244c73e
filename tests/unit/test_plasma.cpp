// The dithered plasma with its title words: values worked out from the
// arithmetic the effect is defined by.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gfx/dither.h"
#include "text_bitmaps.h"
#include "scene_fixture.h"
#include "scenes/plasma.h"
#include "scenes/scenes.h"

namespace {

using Plasma = SceneTest;

TEST_F(Plasma, PhaseOriginsFloorNegativeProducts)
{
    struct Case { int32_t t; PlasmaPhases want; } cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {1, {255, 0, 0, 255, 0}},
        {-1, {0, 255, 255, 0, 255}},
        {128, {246, 17, 13, 233, 8}},
    };
    for (const Case &c : cases) {
        const PlasmaPhases p = plasma_phases(c.t);
        EXPECT_EQ(p.cs, c.want.cs) << c.t;
        EXPECT_EQ(p.ds, c.want.ds) << c.t;
        EXPECT_EQ(p.js, c.want.js) << c.t;
        EXPECT_EQ(p.ks, c.want.ks) << c.t;
        EXPECT_EQ(p.ls, c.want.ls) << c.t;
    }
}

TEST_F(Plasma, TitleRadiusBreakpoints)
{
    struct Case { int32_t t; int64_t r; } cases[] = {
        {0, 240}, {1493, 1}, {1494, 0}, {6006, 0}, {6007, 1}, {7499, 239}, {7500, 240},
        {8993, 1}, {8994, 0}, {13506, 0}, {13507, 1}, {15339, 294}, {-1, 240},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plasma_title_radius(c.t), c.r) << c.t;
}

TEST_F(Plasma, TitleCentres)
{
    struct Case { int32_t t, x, y; } cases[] = {
        {0, 80, 183}, {1493, 80, 63}, {1494, 80, 64}, {3000, 80, 64}, {6006, 80, 64},
        {7499, 188, 12}, {7500, 187, 10}, {8994, 80, 64}, {13506, 80, 64},
        {15339, 58, 209}, {-1, 77, 183},
    };
    for (const Case &c : cases) {
        int32_t x, y;
        plasma_title_centre(c.t, &x, &y);
        EXPECT_EQ(x, c.x) << c.t;
        EXPECT_EQ(y, c.y) << c.t;
    }
    // Far outside the show the title stays far off screen, without overflow.
    for (int32_t t : {INT32_MIN, INT32_MIN + 1500, -500000000, INT32_MAX}) {
        int32_t x, y;
        plasma_title_centre(t, &x, &y);
        EXPECT_TRUE(x < -100 || x > 260 || y < -100 || y > 228) << t;
    }
}

TEST_F(Plasma, ExtremeLevelsAndFullCover)
{
    EXPECT_EQ(plasma_level_map[(-4 * 32767 >> 10) + 128], 0);
    EXPECT_EQ(plasma_level_map[(4 * 32767 >> 10) + 128], 12);

    // With no title in view (t = 0: centre at y = 183) every 2 x 2 cell of the
    // frame is one of the 19 patterns, so the plasma paints every pixel.
    std::set<uint32_t> patterns;
    for (const CellPattern &p : plasma_patterns)
        patterns.insert(p.top_left | p.top_right << 8 | p.bottom_left << 16 | p.bottom_right << 24);
    for (int32_t t : {0, 1, -1, 15339}) {
        const Frame f = render(plasma_draw, t);
        for (int cy = 0; cy < 64; cy++)
            for (int cx = 0; cx < 80; cx++) {
                const uint32_t cell = at(f, 2 * cx, 2 * cy) | at(f, 2 * cx + 1, 2 * cy) << 8 |
                                      at(f, 2 * cx, 2 * cy + 1) << 16 | at(f, 2 * cx + 1, 2 * cy + 1) << 24;
                ASSERT_TRUE(patterns.count(cell)) << "t " << t << " cell " << cx << "," << cy;
            }
    }
}

// Whole frames against the plasma's arithmetic, worked out here: the sine
// table from its definition, the 19 cells and the level map from their
// rules (a ramp whose sum is its number, six second arrangements, runs of
// the map), and the phases with floor shifts on products that are negative
// for one sign of t or the other. At these times the title is off screen.
TEST_F(Plasma, WholeFramesFollowTheArithmetic)
{
    int32_t sine[256];
    fill_sine_table(sine, 32767);
    const DitherTables dither = dither_tables();
    const auto &cells = dither.cells;
    const auto &map = dither.map;

    for (int32_t t : {0, 1, -1, -5000, -123457, 15339}) {
        const int32_t cs = ((t * -10) >> 7) & 255, ds = ((t * 17) >> 7) & 255, js = ((t * 13) >> 7) & 255,
                      ks = ((t * -23) >> 7) & 255, ls = (t >> 4) & 255;
        const Frame f = render(plasma_draw, t);
        int wrong = 0;
        for (int cy = 0; cy < 64; cy++) {
            const int32_t l = (ls + 2 * cy) & 255, j = (js + 5 * cy) & 255, k = (ks + 2 * cy) & 255;
            const int32_t w = sine[l] >> 9;
            for (int cx = 0; cx < 80; cx++) {
                const int32_t c = (cs + w + 7 * cx) & 255, d = (ds + w + 3 * cx) & 255;
                const int32_t v = sine[c] + sine[d] + sine[j] + sine[k];
                const int *cell = cells[map[(v >> 10) + 128]];
                wrong += at(f, 2 * cx, 2 * cy) != cell[0] || at(f, 2 * cx + 1, 2 * cy) != cell[1] ||
                         at(f, 2 * cx, 2 * cy + 1) != cell[2] || at(f, 2 * cx + 1, 2 * cy + 1) != cell[3];
            }
        }
        EXPECT_EQ(wrong, 0) << "cells unlike the arithmetic at t = " << t;
    }
}

TEST_F(Plasma, FirstCellAtTimeOne)
{
    // t = 1: C = 255, D = 0, J = 0, K = 255, wobble 0 in row 0, so
    // v = 2 * sine[255] = -1608, v >> 10 = -2, map entry 126 = pattern 6.
    const Frame f = render(plasma_draw, 1);
    const CellPattern &p = plasma_patterns[6];
    EXPECT_EQ(at(f, 0, 0), p.top_left);
    EXPECT_EQ(at(f, 1, 0), p.top_right);
    EXPECT_EQ(at(f, 0, 1), p.bottom_left);
    EXPECT_EQ(at(f, 1, 1), p.bottom_right);
}

TEST_F(Plasma, TitleIsDrawnOverThePlasma)
{
    const Frame f = render(plasma_draw, 3000);
    const char *lines[] = {"fear", "the pod", nullptr};
    const Bitmap *title = text_bitmap(lines);
    const int left = 80 - title->width / 2, top = 64 - title->height / 2;
    for (int y = 0; y < title->height; y++)
        for (int x = 0; x < title->width; x++)
            if (title->mask[y * title->width + x] == 0) {
                ASSERT_EQ(at(f, left + x, top + y), title->pixels[y * title->width + x]);
            }
}

}  // namespace
