// How long a song plays, found by playing it: shared by the show's music
// thread and the capture tool's offline render.
#include <vector>

#include "shell/music.h"

int64_t play_to_end_ms(MODULE *module)
{
    if (!(md_mode & DMODE_SOFT_MUSIC) || md_mixfreq == 0)
        return -1;
    const int frame_bytes = (md_mode & DMODE_FLOAT ? 4 : md_mode & DMODE_16BITS ? 2 : 1) *
                            (md_mode & DMODE_STEREO ? 2 : 1);
    // Just under a millisecond of sample frames at a time, counting frames:
    // a count of milliseconds would take 44 frames for 44.1 at 44100 Hz.
    const int64_t chunk = md_mixfreq / 1000;
    std::vector<SBYTE> buffer(chunk * frame_bytes);
    Player_Start(module);
    int64_t frames = 0;
    while (Player_Active() && frames < int64_t{3600} * md_mixfreq) {
        VC_WriteBytes(buffer.data(), static_cast<ULONG>(buffer.size()));
        frames += chunk;
    }
    Player_Stop();
    return (frames * 1000 + md_mixfreq - 1) / md_mixfreq;
}
