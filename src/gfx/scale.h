// Blowing a frame up for a bigger window: each frame pixel becomes a K x K
// block of the same byte. The display uses it for --scale and --fullscreen;
// it knows nothing of SDL, so tests and benchmarks call it on plain memory.
#pragma once
#include <cstdint>

#include "gfx/frame.h"

constexpr int MAX_SCALE = 16;

// Writes the frame, scaled by k (1..MAX_SCALE), to dst: 128k rows of 160k
// bytes, row r starting at dst + r * pitch (pitch >= 160k).
void scale_frame(const Frame *frame, uint8_t *dst, int pitch, int k);
