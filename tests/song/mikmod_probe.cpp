// mikmod_probe MODULE OUT.wav [RATE]: loads MODULE with libmikmod, prints what
// the library makes of it, and renders the whole song with libmikmod's own
// disk writer (16-bit stereo, at RATE Hz, 44100 by default; 22100 is the
// show's own mixing) until the player says the song is over. The mixer is
// otherwise as the show leaves it: libmikmod's defaults, no interpolation.
#include <mikmod.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "song/mixer.h"

int main(int argc, char *argv[])
{
    const int rate = argc == 4 ? std::atoi(argv[3]) : 44100;
    if ((argc != 3 && argc != 4) || rate < 4000 || rate > 192000) {
        std::fprintf(stderr, "usage: mikmod_probe MODULE OUT.wav [RATE]\n");
        return 2;
    }
    MikMod_RegisterDriver(&drv_wav);
    song_mixer_setup(rate, DMODE_16BITS | DMODE_STEREO);
    md_device = static_cast<UWORD>(MikMod_DriverFromAlias("wav"));
    const std::string params = std::string("file=") + argv[2];
    if (MikMod_Init(params.c_str())) {
        std::fprintf(stderr, "init: %s\n", MikMod_strerror(MikMod_errno));
        return 1;
    }
    MODULE *m = Player_Load(argv[1], 64, 0);
    if (!m) {
        std::fprintf(stderr, "load: %s\n", MikMod_strerror(MikMod_errno));
        MikMod_Exit();
        return 1;
    }
    std::printf("type=%s\nchannels=%d\npositions=%d\n", m->modtype, m->numchn, m->numpos);
    Player_Start(m);
    while (Player_Active())
        MikMod_Update();
    Player_Stop();
    Player_Free(m);
    MikMod_Exit();
    return 0;
}
