// The show on a Linux desktop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "song/song.h"

void desktop_open_console() {}

// Classic SDL 1.2, left to itself, falls back from X11 to text-mode drivers
// (aalib, caca) when there is no display: the show then floods the terminal
// with escape codes and its keys are out of reach; sdl12-compat (which
// reports versions from 1.2.50 on) sits on SDL2, which then opens a window
// nobody sees (an offscreen driver). Unless the user names a driver in
// SDL_VIDEODRIVER, the show uses only the graphical displays it is given:
// X11 for the classic library; Wayland and X11 for sdl12-compat, which
// passes the list on to SDL2.
const char *desktop_video_driver()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return "";
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    const bool x11 = display && *display;
    const bool compat = SDL_Linked_Version()->patch >= 50;
    const bool way = compat && wayland && *wayland;
    if (!x11 && !way)
        return compat ? "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
                      : "no graphical display (DISPLAY is not set)";
    setenv("SDL_VIDEODRIVER", way && x11 ? "wayland,x11" : way ? "wayland" : "x11", 1);
    return "";
}

// libmikmod's own choice: its outputs here are fed by the show's feeder.
SoundOutput desktop_sound_output()
{
    return {};
}

std::string desktop_song_path()
{
    return MODULE_PATH;  // the launcher starts the show in the song's folder
}

void desktop_warning(const std::string &text)
{
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
}

void desktop_failure(const char *text)
{
    std::printf("%s\n", text);
}
