// The rotating dot object and its birds: matrices, projections, the beak
// rhythm.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "scene_fixture.h"
#include "scenes/dots.h"
#include "scenes/scenes.h"

namespace {

using Dots = SceneTest;

void expect_matrix(const Matrix3 &m, std::vector<int32_t> want)
{
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(m.m[k], want[k]) << "entry " << k;
}

TEST_F(Dots, MatricesAtKnownTimes)
{
    render(dots_draw, 0);
    // At t = 0 every angle is 0, so each rotation has 256 on its fixed axis and cos 255 elsewhere;
    // the products then lose a little: 255 * 255 >> 8 = 254 in the xy product's last entry, and
    // 254 on the whole diagonal of xyz.
    expect_matrix(dots_rotations().xy, {255, 0, 0, 0, 255, 0, 0, 0, 254});
    expect_matrix(dots_rotations().xyz, {254, 0, 0, 0, 254, 0, 0, 0, 254});
    // At t = 1000 the x, y and z angles are 70, 65 and 59, from t times 70, 65 and 59 over 1000,
    // as in the frame test below.
    render(dots_draw, 1000);
    expect_matrix(dots_rotations().x, {256, 0, 0, 0, -37, -252, 0, 252, -37});
    expect_matrix(dots_rotations().y, {-6, 0, -254, 0, 256, 0, 254, 0, -6});
    expect_matrix(dots_rotations().z, {31, -253, 0, 253, 31, 0, 0, 0, 256});
    expect_matrix(dots_rotations().xyz, {-1, 5, -254, -67, 243, 5, 244, 67, 0});
    render(dots_draw, 3657);  // angle 255: cos 254, sin -6
    EXPECT_EQ(dots_rotations().x.m[4], 254);
    // Entry 5 of the x rotation holds minus the sine, so sin -6 reads as 6.
    EXPECT_EQ(dots_rotations().x.m[5], 6);
    render(dots_draw, 3658);  // angle 256 reads as 0
    EXPECT_EQ(dots_rotations().x.m[4], 255);
    EXPECT_EQ(dots_rotations().x.m[5], 0);
}

// Whole frames against the scene's arithmetic worked out here: the sine of
// amplitude 255, the three rotations and their products with flooring
// shifts, the flooring projection of points whose coordinates go negative,
// the 8 x 8 sprite centred on each point (top-left at (sx - 4, sy - 4)),
// and in the second half the birds by the beak rule.
TEST_F(Dots, WholeFramesFollowTheArithmetic)
{
    int32_t sine[256];
    fill_sine_table(sine, 255);
    const uint8_t sprite[8][8] = {{0, 0, 2, 2, 3, 3, 0, 0}, {0, 2, 1, 1, 2, 2, 3, 0}, {2, 1, 0, 1, 1, 2, 2, 3},
                                  {2, 1, 1, 1, 1, 2, 3, 3}, {3, 2, 1, 1, 2, 2, 3, 3}, {3, 2, 2, 2, 2, 3, 3, 3},
                                  {0, 3, 2, 3, 3, 3, 3, 0}, {0, 0, 3, 3, 3, 3, 0, 0}};
    // Rows 0 and 7 drop two columns at each end and rows 1 and 6 drop one, so 52 of the 64 sprite
    // pixels are drawn; zeros inside the opaque area still overwrite the frame with 0.
    auto opaque = [](int r, int c) {  // the sprite's corners are transparent
        const int edge = r == 0 || r == 7 ? 2 : r == 1 || r == 6 ? 1 : 0;
        return c >= edge && c < 8 - edge;
    };
    // A nonzero entry selects the open-beak bitmaps for the birds, a zero entry the shut ones.
    const uint8_t beaks[64] = {
#include "data/beak_pattern.inc"
    };
    // Row-by-column product of 3 x 3 matrices in 8.8 fixed point; the arithmetic >> floors
    // negative sums, which is the rule ProductShiftFloors pins for matrix3_multiply.
    auto mul = [](const int32_t *a, const int32_t *b, int32_t *out) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                out[r * 3 + c] = (a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c]) >> 8;
    };

    // The times straddle the switch at 15339/15340 from shape a to shape b with birds, and 30679
    // reads the last beak entry.
    for (int32_t t : {0, 777, 5000, 15339, 15340, 20000, 30679}) {
        // Adding 64, a quarter of the 256-entry turn, reads the cosine from the same sine table.
        const int32_t cx = sine[(t * 70 / 1000 + 64) & 255], sx_ = sine[(t * 70 / 1000) & 255];
        const int32_t cy = sine[(t * 65 / 1000 + 64) & 255], sy_ = sine[(t * 65 / 1000) & 255];
        const int32_t cz = sine[(t * 59 / 1000 + 64) & 255], sz_ = sine[(t * 59 / 1000) & 255];
        const int32_t rx[9] = {256, 0, 0, 0, cx, -sx_, 0, sx_, cx};
        const int32_t ry[9] = {cy, 0, -sy_, 0, 256, 0, sy_, 0, cy};
        const int32_t rz[9] = {cz, -sz_, 0, sz_, cz, 0, 0, 0, 256};
        int32_t rxy[9], m[9];
        // The order x, then y, then z matters, because the products do not commute and each
        // product's shift rounds on its own.
        mul(rx, ry, rxy);
        mul(rxy, rz, m);
        const Point3 *shape = t <= 15339 ? dot_shape_a : dot_shape_b;
        Frame want{};
        for (int k = 0; k < DOT_COUNT; k++) {
            const Point3 &p = shape[k];
            // Only the first two rows of the matrix are used: x and y are projected straight onto
            // the screen with no depth divide.
            const int32_t X = p.x * m[0] + p.y * m[1] + p.z * m[2], Y = p.x * m[3] + p.y * m[4] + p.z * m[5];
            // floor(X / 2048.0) equals a flooring X >> 11, so negative coordinates round down: X =
            // -1 gives -1, not 0.
            const int32_t px = static_cast<int32_t>(std::floor(X / 2048.0)) + 80;
            const int32_t py = static_cast<int32_t>(std::floor(Y / 2048.0)) + 64;
            for (int r = 0; r < 8; r++)
                for (int c = 0; c < 8; c++) {
                    // The sprite's top-left sits 4 pixels up and left of the projected point; any
                    // pixel outside 160 x 128 is dropped.
                    const int x = px - 4 + c, y = py - 4 + r;
                    if (opaque(r, c) && x >= 0 && x < 160 && y >= 0 && y < 128)
                        want.pixels[y * 160 + x] = sprite[r][c];
                }
        }
        if (t >= 15340) {
            // The index steps 64 times per 3835 ms; at t = 15340 it is 15340 * 64 / 3835 = 256,
            // and 256 % 64 = 0, so the birds start on entry 0.
            const bool open = beaks[t * 64 / 3835 % 64] != 0;
            // Birds are painted after the dots, so they cover them.
            paint_masked(want, open ? bird_left_open : bird_left_shut, 8, 95);
            paint_masked(want, open ? bird_right_open : bird_right_shut, 110, 95);
        }
        EXPECT_EQ(differing_pixels(render(dots_draw, t), want), 0) << "pixels unlike the arithmetic at t = " << t;
    }
}

TEST(Matrix3, ProductShiftFloors)
{
    const Matrix3 a = {{-255, 0, 0, 0, 1, 0, 0, 0, 1}};
    const Matrix3 b = {{255, 0, 0, 0, 1, 0, 0, 0, 1}};
    Matrix3 out;
    matrix3_multiply(&a, &b, &out);
    EXPECT_EQ(out.m[0], -255);  // -65025 >> 8, not -254
    // 1 * 1 = 1 shifted right by 8 is 0: any product below 256 vanishes.
    EXPECT_EQ(out.m[4], 0);
}

TEST_F(Dots, ProjectionFloors)
{
    render(dots_draw, 0);
    struct Case { int k, sx, sy; } at0[] = {{0, 80, 98}, {16, 28, 71}};
    for (const Case &c : at0) {
        int32_t sx, sy;
        // The rotations are read after a render at the wanted time, since dots_rotations gives the
        // matrices of the frame drawn last.
        dots_project(&dot_shape_a[c.k], &dots_rotations().xyz, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.k;
        EXPECT_EQ(sy, c.sy) << c.k;
    }
    render(dots_draw, 1000);
    int32_t sx, sy;
    dots_project(&dot_shape_a[0], &dots_rotations().xyz, &sx, &sy);
    EXPECT_EQ(sx, 79);
    EXPECT_EQ(sy, 96);
}

TEST_F(Dots, BeakIndexEdges)
{
    // One pass of the 64 entries lasts 3835 ms, so 15340 + 3835 wraps back to 0; 30679 gives
    // 1963456 / 3835 = 511, and 511 % 64 = 63.
    struct Case { int32_t t, i; } cases[] = {
        {15340, 0}, {15399, 0}, {15400, 1}, {15340 + 3834, 63}, {15340 + 3835, 0}, {30679, 63},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dots_beak_index(c.t), c.i) << c.t;
}

// True when every opaque pixel of b matches the frame at (x0, y0); transparent pixels are skipped.
// The bitmap must lie wholly inside the frame, as the 42 x 25 birds do at (8, 95), ending at
// column 49, and at (110, 95), ending at column 151 and row 119.
bool bird_drawn(const Frame &f, const Bitmap &b, int x0, int y0)
{
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            if (b.mask[y * b.width + x] == 0 && f.pixels[(y0 + y) * 160 + x0 + x] != b.pixels[y * b.width + x])
                return false;
    return true;
}

TEST_F(Dots, BirdsArriveWithTheSecondShape)
{
    const Frame before = render(dots_draw, 15339);
    EXPECT_FALSE(bird_drawn(before, bird_left_open, 8, 95));
    EXPECT_FALSE(bird_drawn(before, bird_left_shut, 8, 95));
    const Frame open = render(dots_draw, 15340);  // entry 0 is open
    EXPECT_TRUE(bird_drawn(open, bird_left_open, 8, 95));
    EXPECT_TRUE(bird_drawn(open, bird_right_open, 110, 95));
    // 2 * 3835 / 64 + 1 = 120, so t = 15460 and 15460 * 64 / 3835 = 258, which is index 2.
    const Frame shut = render(dots_draw, 15340 + 2 * 3835 / 64 + 1);  // entry 2 is shut
    EXPECT_TRUE(bird_drawn(shut, bird_left_shut, 8, 95));
    EXPECT_TRUE(bird_drawn(shut, bird_right_shut, 110, 95));
}

TEST(Birds, MirrorAndPoseRelations)
{
    // Index 0 of each pair is the shut pose, index 1 the open one.
    const Bitmap *pairs[2][2] = {{&bird_left_shut, &bird_right_shut}, {&bird_left_open, &bird_right_open}};
    for (auto &pair : pairs) {
        const Bitmap &l = *pair[0], &r = *pair[1];
        ASSERT_EQ(l.width, 42);
        ASSERT_EQ(l.height, 25);
        ASSERT_EQ(r.width, 42);
        ASSERT_EQ(r.height, 25);
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 42; x++) {
                // m is the mirrored index, so column x of the left bird is checked against column
                // 41 - x of the right one.
                const int s = y * 42 + x, m = y * 42 + 41 - x;
                ASSERT_EQ(l.pixels[s], r.pixels[m]);
                ASSERT_EQ(l.mask[s], r.mask[m]);
                ASSERT_TRUE(l.mask[s] == 0 || l.mask[s] == 255);
                // Masks are all-or-nothing, and transparent pixels hold 0, so the OR in a masked
                // paint leaves the background unchanged under them.
                ASSERT_TRUE(l.mask[s] == 0 ? l.pixels[s] <= 3 : l.pixels[s] == 0);
            }
    }
    int differ = 0;
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 42; x++) {
            const int s = y * 42 + x;
            const bool d = bird_left_shut.pixels[s] != bird_left_open.pixels[s] ||
                           bird_left_shut.mask[s] != bird_left_open.mask[s];
            if (d) {
                // The open and shut poses may differ only in rows 3..12 at column 35 and to the
                // right, near the right edge of the left bird.
                EXPECT_TRUE(y >= 3 && y <= 12 && x >= 35) << x << "," << y;
                differ++;
            }
        }
    EXPECT_GT(differ, 10);
}

}  // namespace
