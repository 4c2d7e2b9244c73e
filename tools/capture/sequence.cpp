// A sequence: what the options ask for, planned and checked before any frame
// is drawn, then handed to its output.
#include <algorithm>
#include <string>

#include "audio_render.h"
#include "capture.h"
#include "gfx/frame.h"
#include "output_file.h"
#include "shell/timeline.h"
#include "system.h"

int capture_sequence(Options o)
{
    std::string why;
    const bool have_song = path_kind(MODULE_FILE) != PathKind::missing;
    if (!o.to_given) {
        const int64_t length = have_song ? song_length_ms(MODULE_FILE, &why) : -1;
        o.to = static_cast<int32_t>(length > 0 ? length : SHOW_END_MS);
        if (o.to <= o.from)
            usage_error("--from (" + std::to_string(o.from) + ") lies beyond the end (" + std::to_string(o.to) + ")");
    }
    if (!o.audio.empty() && !have_song)
        fatal(std::string("--audio: cannot read ") + MODULE_FILE + " in the working folder");
    if (!o.video.empty()) {
        if (!on_path("ffmpeg"))
            fatal("--video needs ffmpeg, which is not on PATH; install it (Debian: sudo apt-get install ffmpeg)");
        if (is_stream_output(o.video))
            usage_error("--video writes an MP4 file, which ffmpeg must be able to seek in: use --y4m for "
                        "streams and devices");
    }

    const long long pixels = static_cast<long long>(FRAME_SIZE) * o.scale * o.scale;
    Plan plan;
    plan.frames = frame_count(o);
    if (!o.y4m.empty()) {
        plan.bytes = static_cast<long long>(y4m_header(o).size()) + plan.frames * (6 + pixels);
        plan.where = o.y4m;
        check_plan(o, plan, ("a YUV4MPEG2 stream to " + o.y4m).c_str());
    } else if (!o.video.empty()) {
        // The sound waits beside the video while ffmpeg runs; x264 makes the
        // frames some fifty times smaller than their raw size, or better.
        plan.bytes = (have_song ? wav_bytes(o) : 0) + plan.frames * pixels / 50;
        plan.where = folder_of(o.video);
        check_plan(o, plan, ("an MP4 video in " + o.video).c_str());
    } else {
        // PNG at the fastest level: about 3 kB a frame at scale 1, growing
        // with the scale (measured over the whole show).
        plan.bytes = plan.frames * std::max(3000LL * o.scale, 1100LL * o.scale * o.scale) +
                     (o.audio.empty() ? 0 : wav_bytes(o));
        plan.where = o.output;
        check_plan(o, plan, ("PNG files in " + o.output + "/").c_str());
    }

    if (!o.y4m.empty())
        return capture_y4m(o, plan.frames);
    if (!o.video.empty())
        return capture_video(o, plan.frames, have_song);
    return capture_pngs(o, plan.frames);
}
