#include "core/timeline.h"

#include "scenes/trails.h"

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
