// The show on Windows. The programs are built for the graphical subsystem, so
// a double click opens no console window; started from a console (cmd,
// PowerShell), they write to that one.
#include <windows.h>

#include <SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/desktop/desktop.h"
#include "song/mixer.h"

void desktop_open_console()
{
    // The program runs in UTF-8 (its manifest): so does the console.
    SetConsoleOutputCP(CP_UTF8);
    // Output already going somewhere (a pipe, a file) stays there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

// SDL 1.2 picks Windows' own drivers (DirectX, then GDI) by itself.
const char *desktop_video_driver()
{
    return "";
}

// libmikmod's DirectSound output (the one it picks first here) mixes on a
// thread of its own, out of the feeder's reach, into two fragments of 64 kB
// by default: 0.74 s each at the show's 22100 Hz, so the song ran, and ended
// the show, over a second ahead of what was heard. Fragments of 8 kB
// (2^13) keep it within 0.19 s.
SoundOutput desktop_sound_output()
{
    return {"ds", "buffer=13"};
}

std::string desktop_song_path()
{
    struct stat st;
    if (stat(MODULE_PATH, &st) == 0)
        return MODULE_PATH;
    const std::string folder = program_folder();
    if (folder.empty())
        return MODULE_PATH;
    const std::string beside = folder + "\\" + MODULE_PATH;
    return stat(beside.c_str(), &st) == 0 ? beside : MODULE_PATH;
}

void desktop_warning(const std::string &text)
{
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    std::fflush(stderr);
    // A program started by a double click shows no standard error: the
    // window's title says it, which takes neither the keys nor the picture.
    SDL_WM_SetCaption(("Quillmoss - no music: " + text).c_str(), "Quillmoss");
}

void desktop_failure(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    MessageBoxA(nullptr, text, "Quillmoss", MB_OK | MB_ICONERROR);
}
