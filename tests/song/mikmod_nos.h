// libmikmod set up as the show sets it up (software mixing at 22100 Hz), but
// on its no-sound output, for the programs that drive the mixer by hand: the
// fuzz target and the fault probe. Exits with a message when it cannot.
#pragma once
#include <mikmod.h>

#include <cstdio>
#include <cstdlib>

#include "song/mixer.h"

inline void start_mikmod_without_sound()
{
    const char *why = "";
    if (!song_open_silent_mixer(&why)) {
        std::fprintf(stderr, "MikMod_Init: %s\n", why);
        std::exit(1);
    }
}
