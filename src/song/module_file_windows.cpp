// Loading the song on Windows, where no FIFO or device sits at a file path:
// the path is opened for reading and only a regular file is read.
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
