// The show's fixed timeline and its clock: the one list of the scenes, which
// the start-up, the loop, the capture tool, the benchmarks and the tests read.
//
// One row a scene, in show order; a row's stretch runs from start_ms to last_ms
// inclusive. The last row, the credits, also holds every time after its
// last_ms (the last millisecond of its text; white follows until the song
// ends). elapsed_ms picks the first row whose last_ms it does not exceed
// (signed comparison, so negative times pick row 0), and that row's draw
// step gets local_ms = elapsed_ms - start_ms.
#pragma once
#include <cstdint>

#include "scenes/scenes.h"

struct TimelineRow {
    const char *name;  // the scene's name, as its steps are named
    void (*init)();
    void (*draw)(int32_t local_ms);
    int32_t start_ms;
    int32_t last_ms;  // inclusive
};

// The end of the credits text: the show's last visible change.
constexpr int32_t CREDITS_START_MS = 153400;
constexpr int32_t SHOW_END_MS = CREDITS_START_MS + CREDITS_SHOWN_MS;  // 161070

// The rows, in show order. A scene is added here (and its steps in
// scenes/scenes.h); everything that counts the scenes counts this table.
inline constexpr TimelineRow Timeline[] = {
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
constexpr int TIMELINE_ROWS = sizeof Timeline / sizeof Timeline[0];

// Each stretch begins where the one before it ends.
constexpr bool timeline_contiguous()
{
    for (int row = 1; row < TIMELINE_ROWS; row++)
        if (Timeline[row].start_ms != Timeline[row - 1].last_ms + 1 || Timeline[row].last_ms < Timeline[row].start_ms)
            return false;
    return Timeline[0].start_ms == 0;
}
static_assert(timeline_contiguous(), "each scene's stretch must begin where the one before it ends");

// Scene-local milliseconds in a row's stretch: last_ms - start_ms + 1.
constexpr int32_t row_length_ms(const TimelineRow &row)
{
    return row.last_ms - row.start_ms + 1;
}

// Index of the row that holds elapsed_ms.
int timeline_row(int32_t elapsed_ms);

// Calls the draw step of the row that holds elapsed_ms.
void timeline_draw(int32_t elapsed_ms);

// Start-up builds the tables in an order of its own, fixed as part of the
// show's start-up sequence and not the order of the show: rotozoom, plasma,
// flower tunnel, bars, dots, trails, half-resolution tunnel, twister,
// credits (rows of Timeline). No init step reads another scene's tables, so
// the order changes no picture; it is kept as the show has always run it.
// A new scene's row goes in here too, once.
inline constexpr int SCENE_INIT_ORDER[] = {3, 0, 1, 2, 6, 4, 7, 5, 8};

constexpr bool init_order_whole()
{
    if (sizeof SCENE_INIT_ORDER / sizeof SCENE_INIT_ORDER[0] != TIMELINE_ROWS)
        return false;
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        int times = 0;
        for (int listed : SCENE_INIT_ORDER)
            times += listed == row;
        if (times != 1)
            return false;
    }
    return true;
}
static_assert(init_order_whole(), "SCENE_INIT_ORDER must name every row of Timeline once");

// Runs every scene's init step in start-up order (SCENE_INIT_ORDER).
void run_scene_inits();

// The show played as a sequence of frames at `fps` frames a second, as the
// capture tool and the libretro core play it: frame n shows elapsed_ms
// floor(n * 1000 / fps) (n >= 0).
int64_t frame_time_ms(int64_t n, int fps);
// How many frames of such a sequence come before `ms` (ms >= 0): the frames
// n with frame_time_ms(n) < ms.
int64_t frames_before(int64_t ms, int fps);

// Puts what the draw steps carry over from call to call (the trails' ring)
// where the show leaves it after drawing frames 0 .. frames - 1 of such a
// sequence, one call each: for a platform that jumps to a frame of the
// sequence rather than drawing its way there. Draws and presents nothing.
void timeline_replay(int64_t frames, int fps);

// Milliseconds between two clock readings given as their differences in
// whole seconds and in microseconds: dsec * 1000 + dusec / 1000, all in
// signed 32 bits with the division truncating, so a negative microsecond
// difference rounds the result up. The seconds product wraps after about
// 24.8 days, as a 32-bit count does.
int32_t elapsed_ms_from(int64_t dsec, int64_t dusec);
