// The soundtrack: one tracker module played by libmikmod, which picks the
// audio output itself. Sound is optional: when it cannot be set up a warning
// goes to stderr and the show runs silently.
//
// On the desktop (desktop/music_thread.cpp) one thread of this module, the music thread,
// makes every libmikmod call, from MikMod_Init to MikMod_Exit: outputs such
// as PulseAudio block inside them until the server answers (a server that
// has stopped answering blocks them for good), and every libmikmod call
// waits on the same library lock. So the frame loop never calls libmikmod:
// it asks whether the setting up is done (music_ready, which gives up after
// two seconds), reads a flag (music_playing) and is never held up by
// the sound; the shutdown waits a bounded time for the thread.
//
// Three implementations, chosen by the build: desktop/music_thread.cpp (the
// desktop's music thread), web/music.cpp (the page's, pulled by its audio
// worklet) and libretro/music.cpp (the core's, handed over with each frame).
// The song itself, its path, its mixer and its loading, is song/mixer.h's;
// this header names libmikmod's song record without including the library,
// so that the display, the options and the shared loop never see it.
#pragma once

// libmikmod's loaded song (mikmod.h defines it; only the music modules and
// the song's own code look inside).
struct MODULE;

// Which of libmikmod's outputs to try first, by its alias, and with which of
// its parameters (libmikmod applies parameters only to an output it is told
// to use); when that one cannot start, libmikmod picks as it does by itself.
struct SoundOutput {
    const char *alias = nullptr;  // none: libmikmod picks
    const char *parameters = "";
};

struct MusicState {
    int sound_ready = 0;       // MikMod_Init succeeded (and in time)
    MODULE *module = nullptr;  // the loaded song; null when loading failed
};

// Begins setting the music up: registers drivers and loaders, sets the mixer
// up, initialises libmikmod and loads the module (on the music thread on the
// desktop); the warning that fits a failure goes to stderr.
void music_setup(MusicState *music, const SoundOutput &output = SoundOutput{});

// Whether the setting up is over, never waiting: done, failed, or given up
// after a while (with a warning; the show then runs silently).
bool music_ready(MusicState *music);

// Starts the song, if there is one.
void music_start(MusicState *music);

// 0 once the song is over; 1 while it plays, and always 1 without a song.
// When the output holds the music thread for half a second (a sound server
// that stopped answering), the song is taken to go on silently at its own
// speed, and 0 comes when it would have ended. Never waits for the output.
int music_playing(const MusicState *music);

// Stops the song, frees it and closes libmikmod. When the output holds the
// music thread for longer than a moment (a sound server that no
// longer answers), libmikmod is left as it is, since every further call would
// wait on the same lock, and the process is free to exit.
void music_shutdown(MusicState *music);
