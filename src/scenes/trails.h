// Scene 5 internals that the tests look at.
#pragma once
#include <cstdint>

#include "gfx/bitmap.h"

// The ring frame of the latest call, 0..47; 0 at start, advanced before drawing.
int32_t trails_slot();

// Starts the ring afresh: every frame white, the slot at 0. trails_init does
// this; tests do it to begin from a known ring whatever ran before.
void trails_reset_ring();

// What one call of trails_draw at local time t does to the ring, and nothing
// else (no frame is presented): a platform that goes back to an earlier
// moment (a libretro state) rebuilds the ring from trails_reset_ring with
// one step for each call the show made before it.
void trails_step(int32_t t);

// 34 lines and the null end; built into greetings_bitmap by trails_init.
extern const char *const greetings_lines[];
const Bitmap *trails_greetings();  // greetings_bitmap, read-only
