// The soundtrack's facts, the same on every platform: where the show finds
// its song and the rate it is mixed at (song/mixer.h sets libmikmod up with
// them, loads the song and measures it).
//
// The show mixes in software (DMODE_SOFT_MUSIC, libmikmod's other defaults
// kept, so with no interpolation) at MIX_RATE frames a second, on every
// platform; the soundtrack's instruments are made for this rate
// (tools/compose/samples.h). The build and the tests read MODULE_PATH and
// MIX_RATE from this file.
#pragma once

// The song, relative to the folder the show is started in.
constexpr const char *MODULE_PATH = "Quillmoss.app/Contents/Resources/fif.mod";

constexpr int MIX_RATE = 22100;
