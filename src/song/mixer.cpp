// libmikmod's mixer as the show uses it: set up, opened without sound, and
// run to a song's end (the music thread's and the capture tool's measure of
// a song's length).
#include <vector>

#include "song/mixer.h"

void song_mixer_setup(int rate, UWORD extra_mode)
{
    MikMod_RegisterAllLoaders();
    md_mode |= DMODE_SOFT_MUSIC | extra_mode;
    md_mixfreq = static_cast<UWORD>(rate);
}

bool song_open_silent_mixer(const char **why, int rate, UWORD extra_mode)
{
    MikMod_RegisterDriver(&drv_nos);
    song_mixer_setup(rate, extra_mode);
    if (MikMod_Init("") == 0)
        return true;
    *why = MikMod_strerror(MikMod_errno);
    return false;
}

namespace {

// Bytes in one sample frame of the mixer's output.
int frame_bytes()
{
    return (md_mode & DMODE_FLOAT ? 4 : md_mode & DMODE_16BITS ? 2 : 1) * (md_mode & DMODE_STEREO ? 2 : 1);
}

}  // namespace

int64_t play_to_end_ms(MODULE *module)
{
    if (!(md_mode & DMODE_SOFT_MUSIC) || md_mixfreq == 0)
        return -1;
    // Just under a millisecond of sample frames at a time, counting frames:
    // a count of milliseconds would take 44 frames for 44.1 at 44100 Hz.
    const int64_t chunk = md_mixfreq / 1000;
    std::vector<SBYTE> buffer(chunk * frame_bytes());
    Player_Start(module);
    int64_t frames = 0;
    while (Player_Active() && frames < int64_t{3600} * md_mixfreq) {
        VC_WriteBytes(buffer.data(), static_cast<ULONG>(buffer.size()));
        frames += chunk;
    }
    Player_Stop();
    return (frames * 1000 + md_mixfreq - 1) / md_mixfreq;
}

void drop_song_ms(int64_t ms)
{
    static std::vector<SBYTE> scratch(size_t{4096} * 8);
    int64_t bytes = ms * md_mixfreq / 1000 * frame_bytes();
    // Past the song's end the mixer makes silence: nothing to look out for.
    MikMod_Lock();
    while (bytes > 0) {
        const int64_t now = bytes < int64_t(scratch.size()) ? bytes : int64_t(scratch.size());
        VC_WriteBytes(scratch.data(), static_cast<ULONG>(now));
        bytes -= now;
    }
    MikMod_Unlock();
}
