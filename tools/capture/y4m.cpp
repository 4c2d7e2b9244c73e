// --y4m FILE|-: the frames as one grey YUV4MPEG2 stream.
#include <cerrno>
#include <cstring>
#include <vector>

#include "capture.h"
#include "image_io.h"
#include "output_file.h"
#include "platform/offscreen/offscreen.h"
#include "core/timeline.h"

// Writes the header, then per frame "FRAME\n" and its grey bytes; *done always holds the count
// fully written, so a caller can report how far an interrupted or failed run got.
bool write_y4m(FILE *f, const Options &o, int64_t total, int64_t *done)
{
    const std::string header = y4m_header(o);
    if (std::fputs(header.c_str(), f) < 0)
        return false;
    Progress progress(total);
    std::vector<uint8_t> grey;
    for (int64_t n = 0; n < total; n++) {
        if (interrupted()) {
            // Sets EINTR so a caller reading errno after false sees an interruption rather than a
            // stale value.
            errno = EINTR;
            return false;
        }
        timeline_draw(static_cast<int32_t>(frame_time(o, n)));
        grey_image(offscreen_last_frame(), o.scale, grey);
        if (std::fputs("FRAME\n", f) < 0 || std::fwrite(grey.data(), 1, grey.size(), f) != grey.size())
            return false;
        *done = n + 1;
        // The final frame forces the line out whatever the throttle.
        progress.update(n + 1, n + 1 == total);
    }
    return true;
}

int capture_y4m(const Options &o, int64_t total)
{
    run_scene_inits();
    int64_t done = 0;
    if (!write_output(o.y4m, [&](FILE *f) { return write_y4m(f, o, total, &done); })) {
        if (interrupted())
            return interrupted_exit(done, total);
        fatal("cannot write the video stream " + o.y4m + ": " + std::strerror(errno));
    }
    if (o.y4m != "-")
        std::fprintf(stderr, "%lld frames in %s\n", static_cast<long long>(total), o.y4m.c_str());
    return 0;
}

