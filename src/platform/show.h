// One pass of the show's loop, the same on every platform (sdl/main.cpp
// makes a pass after each 1-ms sleep, web/main.cpp once per display
// refresh): draws the frame for elapsed_ms, reads the quit keys and asks
// whether the song still plays.
#pragma once
#include <cstdint>

#include "platform/music.h"

// Whether the show goes on: no quit key since the last pass, and the song
// not over (a show without a song goes on until a key).
bool show_pass(int32_t elapsed_ms, const MusicState *music);
