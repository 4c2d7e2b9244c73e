#include "core/timeline.h"

#include "scenes/trails.h"

const TimelineRow Timeline[TIMELINE_ROWS] = {
    {"plasma", plasma_init, plasma_draw, 0, 15339},
    {"flower_tunnel", flower_tunnel_init, flower_tunnel_draw, 15340, 30679},
    {"bars", bars_init, bars_draw, 30680, 46019},
    {"rotozoom", rotozoom_init, rotozoom_draw, 46020, 61359},
    {"trails", trails_init, trails_draw, 61360, 92039},
    {"twister", twister_init, twister_draw, 92040, 107379},
    {"dots", dots_init, dots_draw, 107380, 138059},
    {"halfres_tunnel", halfres_tunnel_init, halfres_tunnel_draw, 138060, 153399},
    {"credits", credits_init, credits_draw, CREDITS_START_MS, SHOW_END_MS - 1},
};

// Start-up builds the tables in an order of its own, fixed as part of the
// show's start-up sequence and not the order of the show: rotozoom, plasma,
// flower tunnel, bars, dots, trails, half-resolution tunnel, twister,
// credits. No init step reads another scene's tables, so the order changes
// no picture; it is kept as the show has always run it.
const int SCENE_INIT_ORDER[TIMELINE_ROWS] = {3, 0, 1, 2, 6, 4, 7, 5, 8};

int timeline_row(int32_t elapsed_ms)
{
    for (int row = 0; row < TIMELINE_ROWS - 1; row++)
        if (elapsed_ms <= Timeline[row].last_ms)
            return row;
    return TIMELINE_ROWS - 1;
}

void timeline_draw(int32_t elapsed_ms)
{
    const TimelineRow &row = Timeline[timeline_row(elapsed_ms)];
    // Cannot overflow: rows after the first only hold times above their start.
    row.draw(elapsed_ms - row.start_ms);
}

void run_scene_inits()
{
    for (int row : SCENE_INIT_ORDER)
        Timeline[row].init();
}

int32_t elapsed_ms_from(int64_t dsec, int64_t dusec)
{
    // Conversions to 32 bits are modular in C++20; the product and the sum
    // are wrapped through unsigned arithmetic rather than overflowed.
    const uint32_t sec = static_cast<uint32_t>(dsec);
    const int32_t usec = static_cast<int32_t>(dusec);
    return static_cast<int32_t>(sec * 1000u + static_cast<uint32_t>(usec / 1000));
}

int64_t frame_time_ms(int64_t n, int fps)
{
    return n * 1000 / fps;
}

int64_t frames_before(int64_t ms, int fps)
{
    return (ms * fps + 999) / 1000;
}

void timeline_replay(int64_t frames, int fps)
{
    // Only the trails keep anything between calls; every other draw step
    // depends on its local time alone.
    trails_reset_ring();
    for (const TimelineRow &row : Timeline) {
        if (row.draw != trails_draw)
            continue;
        for (int64_t n = frames_before(row.start_ms, fps); n < frames; n++) {
            const int64_t ms = frame_time_ms(n, fps);
            if (ms > row.last_ms)
                break;
            trails_step(static_cast<int32_t>(ms - row.start_ms));
        }
    }
}
