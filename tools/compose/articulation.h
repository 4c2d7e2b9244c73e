// How the soundtrack's notes end. libmikmod's mixer, as the show sets it up,
// changes notes and volumes between two output frames with no ramp: a note
// that cuts a sounding one, or a volume that jumps, steps the output at
// once, and a step is heard as a click. So once the score is written,
// articulate() goes through the song a channel at a time and
//   - on the legato channels, turns a note that comes while the previous one
//     still sounds, at the same volume, into a glide to its pitch (tone
//     portamento 3FF with no sample number: the sample plays on, unbroken);
//   - fades out, on the rows just before it, whatever still sounds when any
//     other note starts;
//   - turns each release mark into a fade that ends with the marked row;
// every fade moving the volume by so little a tick that the step it makes
// stays below MAX_STEP of full scale, and leaving room, where it can, for
// the fades already placed on other channels at the same ticks, so that
// together they stay below it on both sides of the output too. A note that
// cannot be faded in time is a fault in the score, and composing stops
// with where it is.
#pragma once
#include <vector>

#include "modfile.h"

// The largest step a note's end may make, as a fraction of full scale: a
// larger one is heard as a click.
constexpr double MAX_STEP = 0.02;

// Marks the end of the note sounding on `channel`: it has faded out by the
// end of `row`.
void release(ModPattern &p, int row, int channel);

// `legato[ch]`: whether channel ch glides from note to note.
void articulate(std::vector<ModPattern> &song, const std::vector<ModSample> &samples,
                const std::vector<bool> &legato);
