// The soundtrack's score: which notes play when. One section per scene, two
// patterns (15340 ms) each, four for the trails and the dots; the credits'
// pattern fades out to the song's end.
#pragma once
#include <vector>

#include "modfile.h"

constexpr int ORDERS = 21;

// Speed 6 at 125 BPM: a tick is 20 ms, a row 120 ms, a pattern 7680 ms. Every
// second pattern plays its last row at speed 5, one tick short, so that each
// pair lasts 15340 ms and every scene starts with a pattern.
constexpr int SPEED = 6;
constexpr int TEMPO = 125;

// The birds' calls: one at every opening of their beaks in the second half
// of the dot scene (patterns BIRD_PATTERN and the next), and again every row
// while the beaks stay open.
constexpr int BIRD_PATTERN = 16;

// The samples give each instrument's volume, which the sections' levels scale.
std::vector<ModPattern> make_patterns(const std::vector<ModSample> &samples);
