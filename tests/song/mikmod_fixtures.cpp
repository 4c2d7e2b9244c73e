// mikmod_fixtures MODULE...: loads each module with libmikmod on its
// no-sound output, at the show's mixer settings, and plays up to ten
// seconds of it by driving the mixer by hand; prints "loaded" or
// "refused: REASON" for each. Linked against an instrumented build of
// Debian's libmikmod (scripts/build-libmikmod), so that AddressSanitizer and
// UndefinedBehaviorSanitizer report what the library does wrong.
#include <mikmod.h>

#include <cstdio>
#include <vector>

#include "song/song.h"

#include "mikmod_nos.h"

int main(int argc, char *argv[])
{
    start_mikmod_without_sound();
    std::vector<SBYTE> buffer(MIX_RATE / 10 * 4);
    for (int i = 1; i < argc; i++) {
        MODULE *m = Player_Load(argv[i], 64, 0);
        if (!m) {
            std::printf("%s: refused: %s\n", argv[i], MikMod_strerror(MikMod_errno));
            continue;
        }
        Player_Start(m);
        for (int k = 0; k < 100 && Player_Active(); k++)
            VC_WriteBytes(buffer.data(), static_cast<ULONG>(buffer.size()));
        Player_Stop();
        Player_Free(m);
        std::printf("%s: loaded\n", argv[i]);
    }
    MikMod_Exit();
    return 0;
}
