// --sheet FILE.png: the middle of each scene's stretch, three to a row.
#include <cerrno>
#include <cstring>
#include <vector>

#include "capture.h"
#include "image_io.h"
#include "scenes/scenes.h"
#include "platform/offscreen/offscreen.h"
#include "core/timeline.h"

int capture_sheet(const Options &o)
{
    // As many rows of three as the timeline needs, whatever its length.
    constexpr int GAP = 2, COLS = 3, ROWS = (TIMELINE_ROWS + COLS - 1) / COLS;
    constexpr int W = COLS * SCREEN_WIDTH + (COLS + 1) * GAP;
    constexpr int H = ROWS * SCREEN_HEIGHT + (ROWS + 1) * GAP;
    std::vector<uint8_t> sheet(W * H, 3);
    run_scene_inits();
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        const TimelineRow &r = Timeline[row];
        // The middle of each stretch (of the credits' text, for the last).
        const int32_t length = row_length_ms(r);
        const int32_t middle = r.start_ms + length / 2;
        // Play the trails in from their start at 60 fps, as the show would
        // have drawn them, so that the ring is full.
        if (r.draw == trails_draw)
            for (int64_t t = r.start_ms; t < middle; t += 17)
                timeline_draw(static_cast<int32_t>(t));
        timeline_draw(middle);
        const Frame *f = offscreen_last_frame();
        const int x0 = GAP + (row % COLS) * (SCREEN_WIDTH + GAP), y0 = GAP + (row / COLS) * (SCREEN_HEIGHT + GAP);
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            std::memcpy(&sheet[(y0 + y) * W + x0], f->pixels + y * SCREEN_WIDTH, SCREEN_WIDTH);
    }
    if (!write_png_image(o.sheet, sheet.data(), W, H, o.scale))
        fatal("cannot write " + o.sheet + ": " + std::strerror(errno));
    return 0;
}
