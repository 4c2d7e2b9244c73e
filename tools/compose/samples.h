// The soundtrack's instruments, synthesised as 8-bit samples. Each is made
// for the rate at which its note plays it, so that it sounds at the pitch
// it was made for: the one-shots at SAMPLE_RATE, played at ONE_SHOT_PERIOD.
#pragma once
#include <vector>

#include "modfile.h"

// libmikmod plays period p at 8363 * 428 / p samples a second.
constexpr double SAMPLE_RATE = 8363.0;
constexpr int ONE_SHOT_PERIOD = 428;

enum SampleId { KICK = 1, SNARE, HAT, BASS, LEAD, CHORD, BIRD, OPEN_HAT, SAMPLE_COUNT = OPEN_HAT };

// Samples 1..SAMPLE_COUNT, in module order.
std::vector<ModSample> make_samples();
