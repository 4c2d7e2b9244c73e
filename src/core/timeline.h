// The show's fixed timeline and its clock: the one list of the scenes, which
// the start-up, the loop, the capture tool, the benchmarks and the tests read.
//
// Nine rows in show order; a row's stretch runs from start_ms to last_ms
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

constexpr int TIMELINE_ROWS = 9;
extern const TimelineRow Timeline[TIMELINE_ROWS];

// The end of the credits text: the show's last visible change.
constexpr int32_t CREDITS_START_MS = 153400;
constexpr int32_t SHOW_END_MS = CREDITS_START_MS + CREDITS_SHOWN_MS;  // 161070

// Scene-local milliseconds in a row's stretch: last_ms - start_ms + 1.
constexpr int32_t row_length_ms(const TimelineRow &row)
{
    return row.last_ms - row.start_ms + 1;
}

// Index of the row that holds elapsed_ms.
int timeline_row(int32_t elapsed_ms);

// Calls the draw step of the row that holds elapsed_ms.
void timeline_draw(int32_t elapsed_ms);

// Runs the nine init steps in start-up order (SCENE_INIT_ORDER, not the
// show's order).
void run_scene_inits();
extern const int SCENE_INIT_ORDER[TIMELINE_ROWS];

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
