// The rotozoomer over the tiled ball: its steps and its sampling grid.
#include <gtest/gtest.h>

#include "data/ball_image.h"
#include "scene_fixture.h"
#include "scenes/rotozoom.h"
#include "scenes/scenes.h"

namespace {

using Rotozoom = SceneTest;

TEST_F(Rotozoom, StepsAtTheEnds)
{
    struct Case {
        int32_t t;
        RotozoomSteps want;
    } cases[] = {
        {0, {0, 144, 71, 0, 0}},
        {15339, {195, 256, 9, -128, -402}},  // dv: -127.6 floors to -128
    };
    for (const Case &c : cases) {
        const RotozoomSteps s = rotozoom_steps(c.t);
        EXPECT_EQ(s.angle, c.want.angle) << c.t;
        EXPECT_EQ(s.zoom, c.want.zoom) << c.t;
        EXPECT_EQ(s.du, c.want.du) << c.t;
        EXPECT_EQ(s.dv, c.want.dv) << c.t;
        EXPECT_EQ(s.sway, c.want.sway) << c.t;
    }
}

TEST_F(Rotozoom, FramesFollowTheSamplingGrid)
{
    // Pixel (x, y) samples texture position (s + x du - y dv, x dv + y du).
    struct Case { int32_t t, du, dv, s; } cases[] = {{0, 71, 0, 0}, {15339, 9, -128, -402}};
    for (const Case &c : cases) {
        const Frame f = render(rotozoom_draw, c.t);
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 160; x++) {
                const int u = c.s + x * c.du - y * c.dv, v = x * c.dv + y * c.du;
                ASSERT_EQ(at(f, x, y), ball_texture[((v >> 8) & 15) * 16 + ((u >> 8) & 15)])
                    << "t " << c.t << " at " << x << "," << y;
            }
    }
    const Frame f = render(rotozoom_draw, 0);
    EXPECT_EQ(at(f, 3, 0), ball_texture[0]);
    EXPECT_EQ(at(f, 4, 0), ball_texture[1]);
}

}  // namespace
