// The page's music: the same song, mixer and settings as the desktop's
// (software mixing at 22100 Hz), but pulled rather than pushed. libmikmod
// runs on its no-sound driver and mixes only when the page's audio worklet
// asks for more (music_web_mix), so the song moves at the pace of the
// browser's audio clock; the page tells the show when the worklet has
// played the song's last sample (music_web_heard_to_end).
//
// A song that is not heard to its end (the system suspended the page's
// sound and nobody resumed it) ends the show all the same, UNHEARD_END_MS
// after it would have been heard to its end, as the desktop's show ends when
// a sound server stopped answering.
//
// What the page sees of a failure is a one-line note; the show then runs
// silently, as on the desktop.
#include <emscripten.h>

#include <string>

#include "platform/music.h"
#include "song/mixer.h"
#include "platform/web/page.h"

namespace {

// What the page's output may hold between mixing and hearing: its queue
// and, on a slow output, twice that output's latency of a second.
constexpr int32_t UNHEARD_END_MS = 3000;

bool song_started;
bool song_mixed_to_end;
bool song_heard_to_end;
int64_t song_length_ms = -1;

bool playing(const MusicState *music)
{
    return music->sound_ready && music->module;
}

MusicState *the_music;

}  // namespace

void music_setup(MusicState *music, const SoundOutput &)
{
    the_music = music;
    const char *why = "";
    music->sound_ready = song_open_silent_mixer(&why);
    music->module = nullptr;
    if (!music->sound_ready) {
        page_note((std::string("No music: the mixer could not start (") + why + ")").c_str());
        return;
    }
    music->module = load_module_file(MODULE_PATH, &why);
    if (!music->module) {
        page_note((std::string("No music: the soundtrack could not be loaded (") + why + ")").c_str());
        return;
    }
    song_length_ms = measure_song_ms(load_module_file(MODULE_PATH, &why));
}

void music_web_clock(int32_t elapsed_ms)
{
    if (song_started && song_length_ms >= 0 && elapsed_ms >= song_length_ms + UNHEARD_END_MS)
        song_heard_to_end = true;
}

bool music_ready(MusicState *)
{
    return true;
}

void music_start(MusicState *music)
{
    if (!playing(music))
        return;
    Player_Start(music->module);
    song_started = true;
}

int music_playing(const MusicState *music)
{
    if (!playing(music))
        return 1;
    return !song_heard_to_end;
}

void music_shutdown(MusicState *music)
{
    if (playing(music)) {
        Player_Stop();
        Player_Free(music->module);
        music->module = nullptr;
    }
    MikMod_Exit();
    song_started = false;
}

// Called by the page, not the show: the mixer's output as the page's audio
// graph takes it.
extern "C" {

// The sample frames of 16-bit stereo the mixer produces (what the desktop's
// output is handed) at the show's mixing rate.
EMSCRIPTEN_KEEPALIVE int music_web_rate()
{
    return md_mixfreq;
}

EMSCRIPTEN_KEEPALIVE int music_web_ready()
{
    return the_music && playing(the_music);
}

// Mixes `frames` sample frames into `out` (interleaved left, right). Returns
// 1 while the song goes on, 0 once it has ended (the rest is silence).
EMSCRIPTEN_KEEPALIVE int music_web_mix(int16_t *out, int frames)
{
    if (!song_started || song_mixed_to_end) {
        for (int i = 0; i < 2 * frames; i++)
            out[i] = 0;
        return 0;
    }
    VC_WriteBytes(reinterpret_cast<SBYTE *>(out), static_cast<ULONG>(frames * 4));
    song_mixed_to_end = !Player_Active();
    return !song_mixed_to_end;
}

// The worklet has played everything up to the song's end.
EMSCRIPTEN_KEEPALIVE void music_web_heard_to_end()
{
    song_heard_to_end = true;
}

}  // extern "C"
