// The show on Windows. The programs are built for the graphical subsystem, so
// a double click opens no console window; started from a console (cmd,
// PowerShell), they write to that one.
#include <windows.h>

#include <cstdio>

#include "shell/desktop.h"

void desktop_open_console()
{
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

void desktop_failure(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    MessageBoxA(nullptr, text, "Quillmoss", MB_OK | MB_ICONERROR);
}
