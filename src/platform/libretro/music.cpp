// The core's music: the whole song rendered once, at load, as the capture
// tool renders its --audio (44100 Hz, 16-bit stereo, the same mixer and
// seed), and each frame's share of it handed over with the frame. Rendered
// up front, the sound of any frame is there at once, whatever frame a
// rewind or a state goes to, and no rand() that the frontend calls between
// frames can reach libmikmod's random waveforms. It costs the song's length
// in memory: 28 MB for the show's 161 s.
#include <cstdio>
#include <cstdlib>

#include "core/timeline.h"
#include "platform/libretro/core.h"
#include "platform/music.h"
#include "song/mixer.h"

namespace {

int16_t *pcm;  // the rendered song, left and right interleaved
int64_t pcm_frames;
int64_t end_frame = -1;

// The first sample frame of frame n: floor(n * 44100 / 60).
int64_t first_sample(int64_t n)
{
    return n * CORE_AUDIO_RATE / CORE_FPS;
}

void warn(const char *what, const char *why)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s (%s)", what, why);
    core_warning(text);
}

}  // namespace

void music_setup(MusicState *music, const SoundOutput &)
{
    *music = MusicState{};
    const char *why = "";
    if (!song_open_silent_mixer(&why, CORE_AUDIO_RATE, DMODE_16BITS | DMODE_STEREO)) {
        warn("Could not initialize sound", why);
        return;
    }
    music->sound_ready = 1;
    music->module = load_module_memory(EMBEDDED_SONG, EMBEDDED_SONG_SIZE, &why);
    // Its length as the capture tool measures it.
    const int64_t length =
        music->module ? measure_song_ms(load_module_memory(EMBEDDED_SONG, EMBEDDED_SONG_SIZE, &why)) : -1;
    if (length < 0) {
        warn("Could not load module", why);
        if (music->module)
            Player_Free(music->module);
        music->module = nullptr;
        return;
    }
    // Every frame up to the song's end, the last one's samples included.
    end_frame = frames_before(length, CORE_FPS);
    pcm_frames = first_sample(end_frame);
    pcm = static_cast<int16_t *>(std::malloc(static_cast<size_t>(pcm_frames) * 2 * sizeof(int16_t)));
    if (!pcm) {
        warn("Could not load module", "no memory for the song's sound");
        Player_Free(music->module);
        music->module = nullptr;
        end_frame = -1;
        return;
    }
    render_begin(music->module);
    for (int64_t at = 0; at < pcm_frames; at += RENDER_CHUNK) {
        const int64_t left = pcm_frames - at;
        render_chunk(pcm + 2 * at, static_cast<int>(left < RENDER_CHUNK ? left : RENDER_CHUNK));
    }
    Player_Stop();
}

bool music_ready(MusicState *)
{
    return true;
}

// The song started with frame 0, when it was rendered.
void music_start(MusicState *) {}

int music_playing(const MusicState *music)
{
    if (!music->sound_ready || !music->module)
        return 1;
    return core_frame() < end_frame;
}

void music_shutdown(MusicState *music)
{
    if (music->module)
        Player_Free(music->module);
    if (music->sound_ready)
        MikMod_Exit();
    *music = MusicState{};
    std::free(pcm);
    pcm = nullptr;
    pcm_frames = 0;
    end_frame = -1;
}

int64_t core_song_end_frame()
{
    return end_frame;
}

void core_sound(int64_t n, int16_t *out)
{
    const int64_t from = first_sample(n), to = first_sample(n + 1);
    for (int64_t at = from; at < to; at++, out += 2) {
        const bool song = at >= 0 && at < pcm_frames;
        out[0] = song ? pcm[2 * at] : int16_t{0};
        out[1] = song ? pcm[2 * at + 1] : int16_t{0};
    }
}
