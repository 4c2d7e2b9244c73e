// What differs between the desktops the show's window opens on, one file
// each, chosen by the build: desktop_posix.cpp (X11, or Wayland through
// sdl12-compat) and desktop_windows.cpp.
#pragma once
#include <string>

// Called first thing: makes standard output and error reach the user who
// asked (on Windows, the console the program was started from, if any).
void desktop_open_console();

// Picks SDL's video driver before SDL_Init. Returns "" to go ahead, or why
// there is no display to open a window on.
const char *desktop_video_driver();

#include "platform/music.h"

// The sound output to try first on this desktop.
SoundOutput desktop_sound_output();

// Where the song is: MODULE_PATH, relative to the working folder; on Windows,
// where a program's files are expected beside it, the copy beside the
// program when there is none in the working folder.
std::string desktop_song_path();

// A warning about the music (no song, no sound), once the window is open:
// on standard error, as "Warning: TEXT", and where the user sees it when
// nobody reads that (on Windows, the window's title).
void desktop_warning(const std::string &text);

// The show cannot start: prints text on standard output, as it always has,
// and where the user sees it when nobody reads that (a message box on Windows).
void desktop_failure(const char *text);
