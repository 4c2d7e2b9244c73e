// libmikmod set up as the show sets it up (software mixing at 22100 Hz), but
// on its no-sound output, for the programs that drive the mixer by hand: the
// fuzz target and the fault probe. Exits with a message when it cannot.
#pragma once
#include <mikmod.h>

#include <cstdio>
#include <cstdlib>

#include "shell/mixing.h"

inline void start_mikmod_without_sound()
{
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterAllLoaders();
    md_mode |= DMODE_SOFT_MUSIC;
    md_mixfreq = MIX_RATE;
    if (MikMod_Init("")) {
        std::fprintf(stderr, "MikMod_Init: %s\n", MikMod_strerror(MikMod_errno));
        std::exit(1);
    }
}
