// Shared by the scene tests: runs the init steps once and reads back the
// frame a draw step presented through the offscreen display.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/bitmap.h"
#include "gfx/cells.h"
#include "gfx/frame.h"
#include "gfx/sine.h"
#include "platform/offscreen/offscreen.h"
#include "core/timeline.h"

class SceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done)
            run_scene_inits();
        done = true;
    }

    // Calls draw(t) and returns a copy of what it presented.
    static Frame render(void (*draw)(int32_t), int32_t t)
    {
        const int64_t before = offscreen_present_count();
        draw(t);
        EXPECT_EQ(offscreen_present_count(), before + 1) << "a draw step presents exactly once";
        Frame f;
        std::memcpy(&f, offscreen_last_frame(), FRAME_SIZE);
        return f;
    }

    static uint8_t at(const Frame &f, int x, int y) { return f.pixels[y * SCREEN_WIDTH + x]; }
};

// Whether cell (cx, cy) of a frame painted at 80 x 64 cells shows pattern p.
inline bool cell_is(const Frame &f, int cx, int cy, const CellPattern &p)
{
    const uint8_t *o = f.pixels + 2 * cy * SCREEN_WIDTH + 2 * cx;
    return o[0] == p.top_left && o[1] == p.top_right && o[SCREEN_WIDTH] == p.bottom_left &&
           o[SCREEN_WIDTH + 1] == p.bottom_right;
}

inline constexpr CellPattern WHITE_CELL = {0, 0, 0, 0};

// The 19 dither cells and the 256-entry level map shared by the plasma and
// the twister, rebuilt from their rules: cells 0..12 a ramp whose four greys
// sum to the number, darkening bottom-right, top-left, bottom-left,
// top-right in turn; 13..18 second arrangements of the sums 4, 8, 3, 5, 7, 9;
// the map in runs, some alternating between two cells by the index's parity.
struct DitherTables {
    int cells[19][4];  // top-left, top-right, bottom-left, bottom-right
    int map[256];
};

inline DitherTables dither_tables()
{
    DitherTables d = {};
    const int darken_order[4] = {3, 0, 2, 1};
    for (int n = 1; n <= 12; n++) {
        for (int i = 0; i < 4; i++)
            d.cells[n][i] = d.cells[n - 1][i];
        d.cells[n][darken_order[(n - 1) % 4]]++;
    }
    const int extra[6][4] = {{1, 0, 2, 1}, {2, 1, 3, 2}, {1, 0, 0, 2}, {2, 0, 1, 2}, {2, 1, 1, 3}, {3, 1, 2, 3}};
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 4; i++)
            d.cells[13 + k][i] = extra[k][i];
    // {first index, last index, cell at odd indices, cell at even indices}
    const int runs[13][4] = {{0, 19, 0, 0},     {20, 38, 1, 1},     {39, 58, 2, 2},     {59, 78, 3, 15},
                             {79, 98, 4, 13},   {99, 118, 5, 16},   {119, 138, 6, 6},   {139, 157, 7, 17},
                             {158, 177, 14, 8}, {178, 197, 18, 9},  {198, 216, 10, 10}, {217, 236, 11, 11},
                             {237, 255, 12, 12}};
    for (const auto &r : runs)
        for (int i = r[0]; i <= r[1]; i++)
            d.map[i] = i % 2 ? r[2] : r[3];
    return d;
}

// How many pixels two frames differ in.
inline int differing_pixels(const Frame &a, const Frame &b)
{
    int n = 0;
    for (int i = 0; i < FRAME_SIZE; i++)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

// A masked bitmap painted with its top-left corner at (x0, y0), clipped to
// the frame: the tests' own statement of what a blit does, for oracles.
inline void paint_masked(Frame &f, const Bitmap &b, int x0, int y0)
{
    for (int r = 0; r < b.height; r++)
        for (int c = 0; c < b.width; c++) {
            const int x = x0 + c, y = y0 + r, k = r * b.width + c;
            if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT && b.mask[k] == 0)
                f.pixels[y * SCREEN_WIDTH + x] = b.pixels[k];
        }
}
