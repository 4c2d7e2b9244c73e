// Loading the song where files are POSIX's (Linux, and the page's own
// file system): for the desktop's music, the page's and the capture tool's
// offline render; and the program's own folder, where a song may travel with
// it. module_file_windows.cpp is Windows' way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "song/mixer.h"

MODULE *load_module_file(const char *path, const char **why)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = MikMod_strerror(MMERR_OPENING_FILE);
        return nullptr;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *why = S_ISDIR(st.st_mode) ? "the module path is a folder, not a file"
               : S_ISFIFO(st.st_mode) ? "the module path is a FIFO, not a file"
                                      : "the module path is not a regular file";
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        *why = MikMod_strerror(MMERR_OPENING_FILE);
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
    char *exe = realpath("/proc/self/exe", nullptr);
    if (!exe)
        return "";
    std::string path = exe;
    std::free(exe);
    const size_t slash = path.find_last_of('/');
    path.resize(slash == 0 ? 1 : slash);
    return path;
}
