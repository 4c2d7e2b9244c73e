// The soundtrack's instruments, synthesised as 8-bit samples.
//
// The show mixes at 22100 Hz with no interpolation: each output frame takes
// the sample byte under the mixer's position. A sample stepped through at
// any other rate comes out as a staircase, whose steps are heard as images
// of its sound spread across the band: grain at the top, and a metallic
// edge on anything high. So the instruments are made in one of two ways:
//   - at the mixer's own rate: played at MIXER_PERIOD with MIXER_FINETUNE,
//     libmikmod steps through them at 22128 Hz, a byte a frame but for one
//     in 1024, so they come out as they were made. The drums, the birds and
//     the chords are made so, each pitch its own sample;
//   - as one smooth looped cycle, for the bass and the lead, which glide
//     from note to note and so must be played at many rates: a few
//     harmonics only, since a staircase's images grow with the frequency of
//     what it draws against the rate it is drawn at.
#pragma once
#include <string_view>
#include <vector>

#include "modfile.h"
#include "song/song.h"

constexpr double MIXER_RATE = MIX_RATE;
constexpr int MIXER_PERIOD = 170;  // E-3
constexpr int MIXER_FINETUNE = 7;

// The chords are arpeggios played by the sample itself (root, third, fifth,
// a tick's length each), one sample for each chord of the song, so that a
// chord's volume can be faded while it plays.
struct ChordShape {
    const char *name;
    const char *root;  // its pitch: an octave above the lead's note of this name
    int third;         // 3: minor, 4: major
};
constexpr ChordShape CHORD_SHAPES[] = {
    {"Am", "A-2", 3}, {"F", "F-2", 4}, {"C", "C-3", 4}, {"G", "G-2", 4},
    {"Dm", "D-2", 3}, {"Em", "E-2", 3}, {"E", "E-2", 4},
};
constexpr int CHORD_COUNT = sizeof CHORD_SHAPES / sizeof CHORD_SHAPES[0];

// The birds' call at three pitches: a tone up and a tone down from the first.
constexpr int BIRD_CALLS = 3;

enum SampleId {
    KICK = 1, SNARE, HAT, OPEN_HAT, BASS, LEAD,
    BIRD,                          // BIRD .. BIRD + BIRD_CALLS - 1
    FIRST_CHORD = BIRD + BIRD_CALLS,  // in CHORD_SHAPES' order
    HOME_CHORD = FIRST_CHORD + CHORD_COUNT,  // the last chord: A minor, held
    SAMPLE_COUNT = HOME_CHORD
};

// The sample of the chord `name` ("Am"), as listed in CHORD_SHAPES.
constexpr int chord_sample(std::string_view name)
{
    for (int k = 0; k < CHORD_COUNT; k++)
        if (CHORD_SHAPES[k].name == name)
            return FIRST_CHORD + k;
    throw "no such chord";  // at compile time: the build stops
}

// The drums are over within DRUM_MS: no hit comes sooner after another
// (a row lasts 100 ms at the least), so none is ever cut while it sounds.
constexpr double DRUM_MS = 95;

// Samples 1..SAMPLE_COUNT, in module order.
std::vector<ModSample> make_samples();
