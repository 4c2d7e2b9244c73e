// What holds for every scene: a frame depends on its time alone (but for
// the trails, whose ring carries over from call to call).
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {

TEST_F(SceneTest, FramesDependOnTimeAloneExceptTheTrails)
{
    using Draw = void (*)(int32_t);
    const Draw draws[] = {plasma_draw, flower_tunnel_draw, bars_draw, rotozoom_draw, twister_draw,
                          dots_draw, halfres_tunnel_draw, credits_draw};
    for (Draw d : draws) {
        const Frame a = render(d, 1234);
        render(d, 9876);
        const Frame b = render(d, 1234);
        EXPECT_EQ(std::memcmp(&a, &b, FRAME_SIZE), 0);
    }
}

}  // namespace
