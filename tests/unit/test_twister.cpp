// The twister: row angles, face widths and texture sampling, its fixed
// texture.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/dither.h"
#include "gfx/sine.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"
#include "scenes/twister.h"

namespace {

using Twister = SceneTest;

// Whole frames against the twister's arithmetic worked out here: row angles
// from floored sums (negative half the time, masked to 0..63), widths by
// shifts, truncated first columns and steps, texture columns sampled after
// the first step, darkness through the shared dither tables.
TEST_F(Twister, WholeFramesFollowTheArithmetic)
{
    int32_t sine[256];
    fill_sine_table(sine, 65535);
    const DitherTables dither = dither_tables();
    for (int32_t t : {0, 1, 555, 4321, 9999, 15339}) {
        Frame want{};
        for (int i = 0; i < 64; i++) {
            const int32_t a = (sine[(i + t / 10) & 255] + sine[(i + t / 12) & 255]) >> 10;
            const int32_t k = a & 63;
            int32_t h = (80 - ((sine[k] << 5) >> 16) - ((sine[k + 64] << 5) >> 16)) / 2;
            for (int32_t s : {sine[k], sine[k + 64]}) {
                const int32_t w = (s << 5) >> 16;
                for (int32_t j = 0, u = 0; j < w; j++, h++) {
                    u += 2097152 / w;
                    const int32_t texel = twister_texture[i * 32 + ((u >> 16) & 31)];
                    const int *cell = dither.cells[dither.map[255 ^ ((texel * s) >> 16)]];
                    uint8_t *o = want.pixels + 2 * i * 160 + 2 * h;
                    o[0] = cell[0], o[1] = cell[1], o[160] = cell[2], o[161] = cell[3];
                }
            }
        }
        EXPECT_EQ(differing_pixels(render(twister_draw, t), want), 0) << "pixels unlike the arithmetic at t = " << t;
    }
}

TEST_F(Twister, RowZeroAtTimeZero)
{
    // k = 0: no first face; the second spans cells 24..54 at full shade, on
    // texture row 0 (64 inside the border, 112 in the corner column 31).
    const TwisterRow r = twister_row(0, 0);
    EXPECT_EQ(r.k, 0);
    EXPECT_EQ(r.w1, 0);
    EXPECT_EQ(r.w2, 31);
    EXPECT_EQ(r.h, 24);
    const Frame f = render(twister_draw, 0);
    for (int cx = 0; cx < 80; cx++) {
        const CellPattern &want = cx < 24 || cx > 54 ? WHITE_CELL : cx < 54 ? plasma_patterns[9] : plasma_patterns[17];
        EXPECT_TRUE(cell_is(f, cx, 0, want)) << "cell " << cx;
    }
}

TEST_F(Twister, RowAnglesAndWidths)
{
    // Widths and the centred first cell for every k, from the 65535 sine.
    SineTable s;
    fill_sine_table(s, 65535);
    std::vector<bool> seen(64);
    for (int32_t t = 0; t <= 15339; t += 7)
        for (int32_t i = 0; i < 64; i++) {
            const TwisterRow r = twister_row(t, i);
            ASSERT_GE(r.k, 0);
            ASSERT_LT(r.k, 64);
            seen[r.k] = true;
            EXPECT_EQ(r.w1, s[r.k] * 32 / 65536);
            EXPECT_EQ(r.w2, s[r.k + 64] * 32 / 65536);
            EXPECT_GE(r.w1 + r.w2, 31);
            EXPECT_LE(r.w1 + r.w2, 45);
            EXPECT_GE(r.h, 17);
            EXPECT_LE(r.h, 24);
            // k = 0 or 1: no first face; k = 63: no second; either way the
            // remaining face is 31 cells wide from cell 24.
            if (r.k <= 1) {
                EXPECT_EQ(r.w1, 0);
                EXPECT_EQ(r.w2, 31);
                EXPECT_EQ(r.h, 24);
            }
            if (r.k == 63) {
                EXPECT_EQ(r.w2, 0);
                EXPECT_EQ(r.w1, 31);
                EXPECT_EQ(r.h, 24);
            }
        }
    EXPECT_TRUE(seen[0] && seen[1] && seen[63]);  // the zero-width rows do occur
}

// Texture column shown by cell j of a face `width` cells wide.
std::vector<int> face_columns(int width)
{
    std::vector<int> cols;
    for (int j = 0; j < width; j++)
        cols.push_back((((j + 1) * (2097152 / width)) >> 16) & 31);
    return cols;
}

TEST_F(Twister, FacesStretchAllColumns)
{
    EXPECT_EQ(face_columns(1), std::vector<int>({0}));
    EXPECT_EQ(face_columns(2), std::vector<int>({16, 0}));
    EXPECT_EQ(face_columns(16), std::vector<int>({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 0}));
    std::vector<int> all;
    for (int c = 1; c < 32; c++)
        all.push_back(c);
    EXPECT_EQ(face_columns(31), all);

    // Find rows on screen whose faces have widths that divide 32 and check
    // every painted cell against the texture and the shade map.
    int checked = 0;
    for (int width : {1, 2, 4, 8, 16}) {
        bool found = false;
        for (int32_t t = 0; t <= 15339 && !found; t++)
            for (int32_t i = 0; i < 64 && !found; i++) {
                const TwisterRow r = twister_row(t, i);
                if (r.w1 != width && r.w2 != width)
                    continue;
                found = true;
                const Frame f = render(twister_draw, t);
                const bool first = r.w1 == width;
                const int start = first ? r.h : r.h + r.w1;
                const int shade = first ? r.s1 : r.s2;
                const std::vector<int> cols = face_columns(width);
                for (int j = 0; j < width; j++) {
                    const int texel = twister_texture[i * 32 + cols[j]];
                    const int darkness = 255 ^ ((texel * shade) >> 16);
                    EXPECT_TRUE(cell_is(f, start + j, i, plasma_patterns[plasma_level_map[darkness]]))
                        << "width " << width << " t " << t << " row " << i << " cell " << j;
                }
                EXPECT_TRUE(cell_is(f, r.h - 1, i, WHITE_CELL));
                EXPECT_TRUE(cell_is(f, r.h + r.w1 + r.w2, i, WHITE_CELL));
                checked++;
            }
    }
    EXPECT_GE(checked, 4);
}

TEST_F(Twister, OuterColumnsStayWhite)
{
    for (int32_t t = 0; t <= 15339; t += 97) {
        const Frame f = render(twister_draw, t);
        for (int y = 0; y < 128; y++) {
            for (int x = 0; x < 34; x++)
                ASSERT_EQ(at(f, x, y), 0) << t;
            for (int x = 124; x < 160; x++)
                ASSERT_EQ(at(f, x, y), 0) << t;
        }
    }
}

TEST(TwisterTexture, FixedBytesAndEmblem)
{
    auto tex = [](int r, int c) { return int{twister_texture[r * 32 + c]}; };
    for (int r = 0; r < 64; r++)
        for (int c = 0; c < 32; c++) {
            ASSERT_LE(tex(r, c), 254);
            const bool border = r < 2 || r > 61 || c < 2 || c > 29;
            const bool accent_outer = (r == 0 || r == 63) && (c == 0 || c == 31);
            const bool accent_inner = (r == 1 || r == 62) && (c == 1 || c == 30);
            const int want_border = accent_outer ? 112 : accent_inner ? 16 : 64;
            if (border) {
                EXPECT_EQ(tex(r, c), want_border) << r << "," << c;
            }
            const bool plate = r >= 3 && r <= 23 && c >= 3 && c <= 28;
            const bool disc = r >= 31 && r <= 56 && c >= 3 && c <= 28;
            if (!border && !plate && !disc) {
                EXPECT_EQ(tex(r, c), 254) << r << "," << c;
            }
            if (disc) {
                EXPECT_EQ(tex(r, c), tex(87 - r, c));
                EXPECT_EQ(tex(r, c), tex(r, 31 - c));
            }
        }
    // Plate bevel.
    for (int r : {3, 23}) {
        EXPECT_EQ(tex(r, 3), 190);
        EXPECT_EQ(tex(r, 28), 190);
        for (int c = 4; c <= 27; c++)
            EXPECT_EQ(tex(r, c), 127);
    }
    for (int r : {4, 22}) {
        EXPECT_EQ(tex(r, 3), 127);
        EXPECT_EQ(tex(r, 4), 51);
        EXPECT_EQ(tex(r, 27), 51);
        for (int c = 5; c <= 26; c++)
            EXPECT_EQ(tex(r, c), 102);
    }
    int emblem = 0;
    bool asymmetric = false;
    for (int r = 5; r <= 21; r++) {
        EXPECT_EQ(tex(r, 3), 127);
        EXPECT_EQ(tex(r, 4), 102);
        EXPECT_EQ(tex(r, 27), 102);
        EXPECT_EQ(tex(r, 28), 127);
        for (int c = 5; c <= 26; c++) {
            const bool inside = r >= 6 && r <= 20 && c >= 6 && c <= 25;
            if (tex(r, c) == 0) {
                EXPECT_TRUE(inside) << r << "," << c;
                emblem++;
            } else {
                EXPECT_EQ(tex(r, c), 203) << r << "," << c;
            }
            asymmetric |= tex(r, c) != tex(r, 31 - c);
        }
    }
    EXPECT_GE(emblem, 50);
    EXPECT_LE(emblem, 90);
    EXPECT_TRUE(asymmetric);
    // A few bytes of the disc's quarter, and their mirror images.
    EXPECT_EQ(tex(31, 12), 190);
    EXPECT_EQ(tex(40, 3), 190);
    EXPECT_EQ(tex(41, 14), 213);
    EXPECT_EQ(tex(43, 15), 254);
    EXPECT_EQ(tex(56, 28 - 9), 190);
}

}  // namespace
