// --at MS -o FILE: one frame, as the show's loop draws it at MS.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "capture.h"
#include "image_io.h"
#include "platform/offscreen/offscreen.h"
#include "core/timeline.h"
#include "system.h"

int capture_one(const Options &o)
{
    // FILE gets three endings added: it must be a name to write beside, not
    // a device or a folder.
    struct stat st;
    if (stat(o.output.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        usage_error("-o " + o.output + " is not a file name (it names a device, FIFO or folder); "
                    "FILE.raw, FILE.pgm and FILE.png are written beside FILE");
    // All three names are looked at before any is written: one that cannot
    // be written (a folder) must not cost the others their old files.
    const std::string paths[3] = {o.output + ".raw", o.output + ".pgm", o.output + ".png"};
    for (const std::string &path : paths)
        if (path_kind(path) == PathKind::folder)
            usage_error(path + " is a folder: nothing was written");
    run_scene_inits();
    timeline_draw(o.at);
    const Frame *frame = offscreen_last_frame();
    for (int k = 0; k < 3; k++) {
        const bool ok = k == 0 ? write_raw(paths[k], frame)
                        : k == 1 ? write_pgm(paths[k], frame, o.scale)
                                 : write_png(paths[k], frame, o.scale);
        if (!ok) {
            const std::string why = "cannot write " + paths[k] + ": " + std::strerror(errno);
            for (int j = 0; j < k; j++)
                std::remove(paths[j].c_str());
            if (interrupted())
                return interrupted_exit(0, 1);
            fatal(why);
        }
    }
    return 0;
}
