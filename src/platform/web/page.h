// What the show's C++ side asks of the page it runs in (page.js beside this
// file provides them as Module.page; display.cpp binds them).
#pragma once
#include <cstdint>

extern "C" {

// A visible one-line note under the picture (a silent show's reason, say).
void page_note(const char *text);

// Puts a 160 x 128 picture of RGBA bytes on the page's canvas.
void page_show_frame(const uint8_t *rgba);

// The show time of the frame about to be drawn (for scripts watching the page).
void page_clock(int32_t elapsed_ms);

// The show is over: the page says so and lets go of its sound.
void page_ended();

}  // extern "C"

// From the page's loop to its music (main.cpp to music.cpp): the show's
// time, by which a song that is not heard (a sound the system took away)
// ends all the same, when it would have.
void music_web_clock(int32_t elapsed_ms);
