// The soundtrack's instruments, synthesised as 8-bit samples. Each is made
// for the rate at which its note plays it, so that it sounds at the pitch
// it was made for: the one-shots at SAMPLE_RATE, played at ONE_SHOT_PERIOD.
#pragma once
#include <vector>

#include "modfile.h"

// libmikmod plays period p at 8363 * 428 / p samples a second.
constexpr double SAMPLE_RATE = 8363.0;
constexpr int ONE_SHOT_PERIOD = 428;

// The chords are arpeggios played by the sample itself (root, third, fifth,
// a tick's length each), a minor and a major one, so that a chord's volume
// can be faded while it plays.
enum SampleId {
    KICK = 1, SNARE, HAT, BASS, LEAD, MINOR_CHORD, BIRD, OPEN_HAT, MAJOR_CHORD,
    SAMPLE_COUNT = MAJOR_CHORD
};

// The drums are over within DRUM_MS: no hit comes sooner after another
// (a row lasts 100 ms at the least), so none is ever cut while it sounds.
constexpr double DRUM_MS = 95;

// Samples 1..SAMPLE_COUNT, in module order.
std::vector<ModSample> make_samples();
