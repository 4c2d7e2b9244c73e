// The soundtrack: one tracker module played by libmikmod, which picks the
// audio output itself. Sound is optional: when it cannot be set up a warning
// goes to stderr and the show runs silently.
//
// From music_start to music_shutdown one thread of this module, the feeder,
// makes every libmikmod call: it calls MikMod_Update in a loop and keeps a
// flag of Player_Active for the frame loop. Outputs such as PulseAudio block
// inside MikMod_Update until the server takes the sound, and Player_Active
// waits on the same library lock, so the frame loop never calls either: it
// reads the flag (music_playing) and is never held up by the sound.
#pragma once
#include <mikmod.h>

#include "shell/sound_output.h"

// Relative to the working directory.
constexpr const char *MODULE_PATH = "Quillmoss.app/Contents/Resources/fif.mod";

struct MusicState {
    int sound_ready;  // MikMod_Init succeeded
    MODULE *module;   // the loaded song; null when loading failed
};

// Loads a module the safe way: the path is opened without blocking and only
// a regular file is read (a FIFO at the path would otherwise hold the show
// inside libmikmod before its loop, keys dead). Returns the module, or null
// with *why set to the reason (libmikmod's own text when it refused the
// file). libmikmod must have been initialised.
MODULE *load_module_file(const char *path, const char **why);

// Registers drivers and loaders, sets the mixer up, initialises libmikmod and
// loads the module; prints the warning that fits a failure.
void music_setup(MusicState *music, const SoundOutput &output = SoundOutput{});

// Starts the song, if there is one, and the feeder thread.
void music_start(MusicState *music);

// 0 once the song is over; 1 while it plays, and always 1 without a song.
// Never waits for the sound output.
int music_playing(const MusicState *music);

// Stops the feeder, then stops and frees the song if there is one and closes
// libmikmod. When the output holds the feeder for longer than
// MUSIC_STOP_WAIT_MS (a sound server that no longer answers), libmikmod is
// left as it is, since every further call would wait on the same lock, and
// the process is free to exit.
void music_shutdown(MusicState *music);

// The feeder keeps the song at most this far ahead of the wall clock, so an
// output that stops taking sound (a sound server that died) does not let the
// song race to its end: it goes on silently at its own speed.
constexpr int MUSIC_LEAD_MS = 50;
constexpr int MUSIC_STOP_WAIT_MS = 400;
