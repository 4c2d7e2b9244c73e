// Shared by the scene tests: runs the init steps once and reads back the
// frame a draw step presented through the offscreen display.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/cells.h"
#include "gfx/frame.h"
#include "shell/offscreen.h"
#include "shell/timeline.h"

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
