// libmikmod's mixer as the show uses it: set up, opened without sound, and
// run to a song's end (the music thread's and the capture tool's measure of
// a song's length).
#include "song/mixer.h"

#include <cstdlib>
#include <cstring>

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
    // (md_mixfreq is 16 bits wide: at most 65 frames of at most 8 bytes.)
    const int64_t chunk = md_mixfreq / 1000;
    SBYTE buffer[66 * 8];
    Player_Start(module);
    int64_t frames = 0;
    while (Player_Active() && frames < int64_t{3600} * md_mixfreq) {
        VC_WriteBytes(buffer, static_cast<ULONG>(chunk * frame_bytes()));
        frames += chunk;
    }
    Player_Stop();
    return (frames * 1000 + md_mixfreq - 1) / md_mixfreq;
}

int64_t measure_song_ms(MODULE *copy)
{
    if (!copy)
        return -1;
    const int64_t length = play_to_end_ms(copy);
    Player_Free(copy);
    return length;
}

void drop_song_ms(int64_t ms)
{
    static SBYTE scratch[4096 * 8];
    int64_t bytes = ms * md_mixfreq / 1000 * frame_bytes();
    // Past the song's end the mixer makes silence: nothing to look out for.
    MikMod_Lock();
    while (bytes > 0) {
        const int64_t now = bytes < int64_t{sizeof scratch} ? bytes : int64_t{sizeof scratch};
        VC_WriteBytes(scratch, static_cast<ULONG>(now));
        bytes -= now;
    }
    MikMod_Unlock();
}

MODULE *load_module_memory(const void *bytes, long size, const char **why)
{
    MODULE *module = Player_LoadMem(static_cast<const char *>(bytes), static_cast<int>(size), 64, 0);
    if (!module)
        *why = MikMod_strerror(MikMod_errno);
    return module;
}

void render_begin(MODULE *module)
{
    std::srand(1);
    Player_Start(module);
}

bool render_chunk(void *out, int frames)
{
    const int bytes = frames * frame_bytes();
    if (!Player_Active()) {
        std::memset(out, 0, bytes);
        return false;
    }
    VC_WriteBytes(static_cast<SBYTE *>(out), static_cast<ULONG>(bytes));
    return true;
}
