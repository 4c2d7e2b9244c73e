// The show's start, its loop and its end, the same on every platform; each
// platform's entry (desktop/main.cpp, web/main.cpp, libretro/core.cpp) calls
// them where its own way of running asks:
//
//   show_open     the scene init steps, the display, the music's setting up
//   show_pass     one pass of the loop (desktop/main.cpp makes one after each
//                 1-ms sleep, web/main.cpp one per display refresh, the
//                 libretro core one per frame the frontend asks for)
//   show_close    the display closed first, then the music
//
// Between open and the first pass, a platform waits for music_ready (the
// desktop reads the quit keys meanwhile) and calls music_start.
#pragma once
#include <cstdint>

#include "platform/display.h"
#include "platform/music.h"

// The start-up, in its order: the scene init steps (once a process: their
// tables live until it ends), the display, then the music's setting up.
// False when the display could not open (its message printed): nothing
// more was set up, and no pass may run.
bool show_open(MusicState *music, const DisplayOptions &display = DisplayOptions{},
               const SoundOutput &sound = SoundOutput{});

// Whether the show goes on: no quit key since the last pass, and the song
// not over (a show without a song goes on until a key).
bool show_pass(int32_t elapsed_ms, const MusicState *music);

// The end: the display closed (the window first, while the song may still
// sound), then the music stopped and freed.
void show_close(MusicState *music);
