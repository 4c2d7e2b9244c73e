// The credits: shown for 7670 ms, then white.
#include <gtest/gtest.h>

#include "text_bitmaps.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {

using Credits = SceneTest;

TEST_F(Credits, ShownUntil7669ThenWhiteForever)
{
    // The eight lines, two of them empty, give 8 x 16 = 128 rows, the full frame height, so the
    // bitmap centred at (80, 64) fills rows 0..127.
    const char *lines[] = {"code", "pellum", "", "music", "dorvanti", "", "created for", "halvern", nullptr};
    const Bitmap *bm = text_bitmap(lines);
    ASSERT_EQ(bm->height, 128);
    Frame want{};
    blit_bitmap_centered(&want, bm, 80, 64);
    for (int32_t t : {0, 7669}) {
        const Frame f = render(credits_draw, t);
        EXPECT_EQ(std::memcmp(&f, &want, FRAME_SIZE), 0) << t;
    }
    // The end of the int32 range is included so that the white holds for every later time, not
    // just the first after the switch.
    for (int32_t t : {7670, 100000, INT32_MAX}) {
        const Frame f = render(credits_draw, t);
        for (uint8_t p : f.pixels)
            ASSERT_EQ(p, 0) << t;
    }
}

}  // namespace
