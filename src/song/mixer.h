// libmikmod as the show uses it, on every platform: its mixer set up to mix
// the song (song/song.h), the song loaded the safe way, and played to its end.
#pragma once
#include <mikmod.h>

#include <cstdint>
#include <string>

#include "song/song.h"

// Registers every loader and sets libmikmod's mixer up as the show mixes:
// in software, at `rate` frames a second, with `extra_mode` added to its mode
// (16-bit stereo for a tool that writes sound files, say). The output driver
// is the caller's to register, before MikMod_Init.
void song_mixer_setup(int rate = MIX_RATE, UWORD extra_mode = 0);

// libmikmod set up as above on its no-sound output and initialised, for the
// programs that run the mixer by hand (VC_WriteBytes): the page, the capture
// tool, the tests. Returns false with libmikmod's reason in *why when
// MikMod_Init refuses.
bool song_open_silent_mixer(const char **why, int rate = MIX_RATE, UWORD extra_mode = 0);

// Loads a module the safe way: the path is opened without blocking and only
// a regular file is read (a FIFO at the path would otherwise hold the show
// inside libmikmod before its loop, keys dead). Returns the module, or null
// with *why set to the reason (libmikmod's own text when it refused the
// file). libmikmod must have been initialised.
MODULE *load_module_file(const char *path, const char **why);

// The folder the running program's file is in ("" when the system cannot
// say): where a song that travels with the program sits (the Windows zip,
// an install's data folder relative to the capture tool). The same per-OS
// file as load_module_file finds it.
std::string program_folder();

// The same from a copy of a module file held in memory (the libretro core
// carries its song inside itself).
MODULE *load_module_memory(const void *bytes, long size, const char **why);

// The song as every offline render hears it (the capture tool's WAV, the
// libretro core's sound), the same on every run: render_begin seeds rand()
// (libmikmod's random vibrato and tremolo waveforms take their values from
// it) and starts the song; then render_chunk mixes it from its start,
// RENDER_CHUNK sample frames at a time (the last of a stretch may be
// shorter), each chunk mixed when the song is still playing at its start and
// silent once it is over. Returns whether the chunk was mixed.
constexpr int RENDER_CHUNK = 4096;
void render_begin(MODULE *module);
bool render_chunk(void *out, int frames);

// Plays the loaded song from its start to its end through libmikmod's
// software mixer, without the output (which mixes only in MikMod_Update),
// and stops it: how long it played, in ms rounded up, or -1 when the mixer
// is not libmikmod's own. libmikmod must have been initialised.
int64_t play_to_end_ms(MODULE *module);

// The length of a song loaded for nothing else (a song played to its end
// cannot be started again), as play_to_end_ms gives it, and the song freed:
// every platform measures its song this way, from a second copy; -1 when
// `copy` is null (it could not be loaded).
int64_t measure_song_ms(MODULE *copy);

// Mixes the next `ms` of the playing song and throws them away: the song
// moves on as though they had been played (the feeder's way of catching up
// with the clock when the output held it back). Takes libmikmod's lock, so
// an output that mixes on a thread of its own waits meanwhile.
void drop_song_ms(int64_t ms);
