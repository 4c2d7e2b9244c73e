// The flower tunnel under the logo: polar tables and frames against the
// arithmetic.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene_fixture.h"
#include "scenes/flower_tunnel.h"
#include "scenes/scenes.h"

namespace {

using Flower = SceneTest;

TEST_F(Flower, PolarTables)
{
    // The angle reads 0 straight up from the centre, 32 to the right and 64 below, so 32 is a
    // quarter turn and 128 a full one.
    struct Case { int x, y, angle, depth; } cases[] = {
        {80, 64, 0, 0}, {80, 0, 0, 30}, {0, 0, 109, 96}, {159, 64, 32, 63}, {80, 127, 64, 23},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(flower_angles()[c.y * 160 + c.x], c.angle) << c.x << "," << c.y;
        EXPECT_EQ(flower_depths()[c.y * 160 + c.x], c.depth) << c.x << "," << c.y;
    }
    // Both tables stay in 0..127, so the & 127 used in sampling below only has to wrap the added
    // offsets.
    for (int p = 0; p < FRAME_SIZE; p++) {
        ASSERT_GE(flower_angles()[p], 0);
        ASSERT_LT(flower_angles()[p], 128);
        ASSERT_GE(flower_depths()[p], 0);
        ASSERT_LT(flower_depths()[p], 128);
    }
}

// Rows are picked by depth / 8 and columns by angle / 8, and 128 / 8 gives 16 each way.
const uint8_t FLOWER_TEXTURE[16][16] = {
    {1, 1, 1, 1, 3, 2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 1}, {1, 1, 1, 3, 3, 3, 2, 2, 2, 2, 2, 0, 0, 0, 1, 1},
    {1, 1, 3, 3, 3, 3, 3, 2, 2, 2, 0, 0, 0, 0, 0, 1}, {1, 3, 3, 3, 3, 3, 3, 3, 2, 0, 0, 0, 0, 0, 0, 0},
    {2, 3, 3, 3, 3, 3, 3, 3, 1, 0, 0, 0, 0, 0, 0, 0}, {2, 2, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 2},
    {2, 2, 2, 3, 3, 3, 1, 1, 1, 1, 1, 0, 0, 0, 2, 2}, {2, 2, 2, 2, 3, 1, 1, 1, 1, 1, 1, 1, 0, 2, 2, 2},
    {2, 2, 2, 2, 0, 1, 1, 1, 1, 1, 1, 1, 3, 2, 2, 2}, {2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 3, 3, 3, 2, 2},
    {2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3, 3, 2}, {2, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 3, 3},
    {1, 0, 0, 0, 0, 0, 0, 0, 2, 3, 3, 3, 3, 3, 3, 3}, {1, 1, 0, 0, 0, 0, 0, 2, 2, 2, 3, 3, 3, 3, 3, 1},
    {1, 1, 1, 0, 0, 0, 2, 2, 2, 2, 2, 3, 3, 3, 1, 1}, {1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 3, 1, 1, 1},
};

TEST_F(Flower, TunnelAndLogoAtKnownOffsets)
{
    // (t, depth offset b, angle offset o), the offsets worked out by hand.
    struct Case { int32_t t, b, o; } cases[] = {
        {0, 0, 0}, {31, 5, 0}, {32, 6, 1}, {256, 31, 8}, {768, -32, 24}, {1024, 0, 32}, {15339, -5, 490},
    };
    for (const Case &c : cases) {
        const Frame f = render(flower_tunnel_draw, c.t);
        for (int p = 0; p < FRAME_SIZE; p++) {
            const int y = p / 160, x = p % 160;
            // Negative sums wrap through & 127: depth 3 with b = -5 gives -2 & 127 = 126, which is
            // row 15.
            const int row = ((flower_depths()[p] + c.b) & 127) / 8;
            const int column = ((flower_angles()[p] + c.o) & 127) / 8;
            uint8_t want = FLOWER_TEXTURE[row][column];
            // The logo occupies rows 33..94, the 62 rows of a bitmap centred on y 64 (64 - 31 =
            // 33), and its opaque pixels replace the tunnel outright.
            if (y >= 33 && y <= 94 && logo_bitmap.mask[(y - 33) * 160 + x] == 0)
                want = logo_bitmap.pixels[(y - 33) * 160 + x];
            ASSERT_EQ(f.pixels[p], want) << "t " << c.t << " at " << x << "," << y;
        }
    }
}

TEST_F(Flower, LogoKeepsItsFormat)
{
    ASSERT_EQ(logo_bitmap.width, 160);
    ASSERT_EQ(logo_bitmap.height, 62);
    int min_col = 160, max_col = -1;
    for (int y = 0; y < 62; y++) {
        bool row_has_ink = false;
        for (int x = 0; x < 160; x++) {
            const int s = y * 160 + x;
            const uint8_t m = logo_bitmap.mask[s], p = logo_bitmap.pixels[s];
            ASSERT_TRUE(m == 0 || m == 255);
            if (m == 255) {
                // A transparent pixel must hold 0 so that the OR blend leaves the tunnel showing
                // through.
                ASSERT_EQ(p, 0);
            } else {
                ASSERT_GE(p, 1);  // no opaque white
                ASSERT_LE(p, 3);
                row_has_ink = true;
                min_col = std::min(min_col, x);
                max_col = std::max(max_col, x);
            }
        }
        // Each of the 62 rows must hold some ink, and across all rows the ink must span exactly
        // columns 2..158.
        EXPECT_TRUE(row_has_ink) << "row " << y;
    }
    EXPECT_EQ(min_col, 2);
    EXPECT_EQ(max_col, 158);
}

}  // namespace
