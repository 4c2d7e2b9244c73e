// Loading the song on Windows, where no FIFO or device sits at a file path:
// the path is opened for reading and only a regular file is read. And the
// program's own folder, where the zip puts the song beside the program.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "song/mixer.h"

MODULE *load_module_file(const char *path, const char **why)
{
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        struct stat st = {};
        *why = stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? "the module path is a folder, not a file"
                                                            : MikMod_strerror(MMERR_OPENING_FILE);
        return nullptr;
    }
    struct stat st = {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        *why = S_ISDIR(st.st_mode) ? "the module path is a folder, not a file" : "the module path is not a regular file";
        return nullptr;
    }
    MODULE *module = Player_LoadFP(f, 64, 0);
    std::fclose(f);
    if (!module)
        *why = MikMod_strerror(MikMod_errno);
    return module;
}

std::string program_folder()
{
    char exe[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return "";
    std::string path(exe, n);
    // C:\quillmoss.exe is in C:\, not in C: (that drive's working folder).
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return "";
    path.resize(slash == 2 && path[1] == ':' ? 3 : slash);
    return path;
}
