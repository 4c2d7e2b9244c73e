// The half-resolution tunnel: polar tables, offsets, frames sampling the
// texture.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/sine.h"
#include "scene_fixture.h"
#include "scenes/halfres_tunnel.h"
#include "scenes/scenes.h"

namespace {

using Halfres = SceneTest;

TEST_F(Halfres, PolarTables)
{
    // Around cell (60, 16) the angle reads 0 above, 32 to the right, 64 below and 96 to the left,
    // a quarter turn per 32 of 128; all four neighbours share depth 113.
    struct Case { int row, column, angle, depth; } cases[] = {
        {16, 60, 0, 65},  {15, 60, 0, 113}, {17, 60, 64, 113}, {16, 61, 32, 113}, {16, 59, 96, 113},
        {0, 60, 0, 3},    {0, 0, 101, 38},  {0, 79, 17, 89},   {63, 0, 82, 31},   {63, 79, 56, 46},
    };
    for (const Case &c : cases) {
        // The tables keep a 160-entry row stride, although only rows 0..63 and columns 0..79 are
        // read.
        EXPECT_EQ(halfres_angles()[c.row * 160 + c.column], c.angle) << c.row << "," << c.column;
        EXPECT_EQ(halfres_depths()[c.row * 160 + c.column], c.depth) << c.row << "," << c.column;
    }
}

TEST_F(Halfres, OffsetsAndWrap)
{
    EXPECT_EQ(halfres_forward(0), 0);
    EXPECT_EQ(halfres_forward(15339), 1963);
    EXPECT_EQ(halfres_twist(0), 0);
    // Over the whole 0..15339 span the twist must stay in -32..31.
    for (int32_t t = 0; t <= 15339; t++) {
        ASSERT_GE(halfres_twist(t), -32);
        ASSERT_LE(halfres_twist(t), 31);
    }
    // The twist indices wrap at 256: t = 2048 reads entries 0 and 227,
    // t = 2304 entries 32 and 0.
    SineTable s;
    fill_sine_table(s, 32767);
    // With one of the two entries at 0, the twist reduces to the flooring divide of the other
    // entry by 2048; s[227] is negative, so the floor rounds it down, not toward zero.
    EXPECT_EQ(halfres_twist(2048), static_cast<int32_t>(std::floor(s[227] / 2048.0)));
    EXPECT_EQ(halfres_twist(2304), static_cast<int32_t>(std::floor(s[32] / 2048.0)));
}

// A 32 x 32 grid of hex digits 0..c, with rows picked by depth / 4 and columns by angle / 4, since
// 128 / 4 = 32.
const char *HALFRES_TEXTURE[32] = {
    "c98899aaabbcc9c9c9aa9988877669c9", "7c78899abbcc7c727c7aa99877667c75",
    "79c9889abcc9c90249c9aa987669c935", "777c788acc7c7002447c7aa8667c7335",
    "6779c98ac9c900123449c9a869c93345", "66777c7a7c70011233447c787c733445",
    "566779c9c9001122233449c9c9334455", "5555557c722222222222227c75555555",
    "544339c9c9443322211009c9c9776655", "44337c787c74433211007c7a7c777665",
    "4339c9a869c944321009c98ac9c97765", "337c7aa8667c7442007c788acc7c7775",
    "39c9aa987669c94209c9889abcc9c975", "7c7aa99877667c727c78899abbcc7c75",
    "c9aa9988877669c9c98899aaabbcc9c9", "788888888888887c7aaaaaaaaaaaaa7c",
    "c9667788899aa9c9c9ccbbaaa99889c9", "7c76677899aa7c757c7ccbba99887c72",
    "09c966789aa9c97539c9ccba9889c942", "007c7668aa7c7775337c7cca887c7442",
    "1009c968a9c977654339c9ca89c94432", "11007c787c77766544337c7a7c744332",
    "211009c9c9776655544339c9c9443322", "2222227c755555555555557c72222222",
    "233449c9c9334455566779c9c9001122", "33447c7a7c73344566777c787c700112",
    "3449c9ca89c933456779c968a9c90012", "447c7cca887c7335777c7668aa7c7002",
    "49c9ccba9889c93579c966789aa9c902", "7c7ccbba99887c757c76677899aa7c72",
    "c9ccbbaaa99889c9c9667788899aa9c9", "7aaaaaaaaaaaaa7c788888888888887c",
};

// Cell pattern k: grey k / 4 with the first k % 4 of bottom-right, top-left,
// bottom-left, top-right one level darker.
CellPattern ramp_cell(int k)
{
    uint8_t g[4];  // tl, tr, bl, br
    for (uint8_t &v : g)
        v = static_cast<uint8_t>(k / 4);
    // The order gives the corners one level darker in turn: bottom-right first, then top-left,
    // then bottom-left.
    const int order[3] = {3, 0, 2};
    for (int n = 0; n < k % 4; n++)
        g[order[n]]++;
    // k = 6 gives base 1 with br and tl raised, {2, 1, 1, 2}; k = 12 gives a flat {3, 3, 3, 3}.
    return {g[0], g[1], g[2], g[3]};
}

TEST_F(Halfres, FramesSampleTheTexture)
{
    // (t, depth offset d, twist f); at t = 0 each cell shows texel
    // (depth / 4, angle / 4).
    struct Case { int32_t t; } cases[] = {{0}, {1000}, {7777}, {15339}};
    for (const Case &c : cases) {
        const int32_t d = halfres_forward(c.t), f = halfres_twist(c.t);
        if (c.t == 0) {
            EXPECT_EQ(d, 0);
            EXPECT_EQ(f, 0);
        }
        const Frame frame = render(halfres_tunnel_draw, c.t);
        for (int row = 0; row < 64; row++)
            for (int column = 0; column < 80; column++) {
                // The & 127 keeps u and v in 0..127 even when the twist is negative.
                const int u = (halfres_angles()[row * 160 + column] + f) & 127;
                const int v = (halfres_depths()[row * 160 + column] + d) & 127;
                const char hex = HALFRES_TEXTURE[v / 4][u / 4];
                const int texel = hex <= '9' ? hex - '0' : hex - 'a' + 10;
                // cell_is compares the cell at (column, row) of the 80 x 64 grid with the four
                // corner values of the ramp pattern for that texel.
                ASSERT_TRUE(cell_is(frame, column, row, ramp_cell(texel))) << c.t << " " << row << "," << column;
            }
    }
}

TEST_F(Halfres, NegativeTwistWrapsTheAngle)
{
    // A time with a negative twist, and the cells whose angle it takes below
    // zero: they must show the top of the angle range (angle + f + 128).
    int32_t t = 0;
    // This finds the first time whose twist is -7 or lower, so that a good number of small angles
    // are pushed below zero.
    while (t <= 15339 && halfres_twist(t) > -7)
        t++;
    ASSERT_LE(t, 15339);
    const int32_t f = halfres_twist(t), d = halfres_forward(t);
    const Frame frame = render(halfres_tunnel_draw, t);
    int wrapped = 0;
    for (int row = 0; row < 64; row++)
        for (int column = 0; column < 80; column++) {
            const int angle = halfres_angles()[row * 160 + column];
            if (angle + f >= 0)
                continue;
            // Here the wrap is written out as + 128 rather than a mask, which checks it a second
            // way: angle 3 with f = -7 gives u = 124.
            const int u = angle + f + 128, v = (halfres_depths()[row * 160 + column] + d) % 128;
            const char hex = HALFRES_TEXTURE[v / 4][u / 4];
            const int texel = hex <= '9' ? hex - '0' : hex - 'a' + 10;
            ASSERT_TRUE(cell_is(frame, column, row, ramp_cell(texel))) << row << "," << column;
            wrapped++;
        }
    // More than 10 cells must take the wrap, or the check proves little.
    EXPECT_GT(wrapped, 10);
}

}  // namespace
