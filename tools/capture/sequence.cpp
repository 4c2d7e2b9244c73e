// A sequence: what the options ask for, planned and checked before any frame
// is drawn, then handed to its output.
#include <algorithm>
#include <string>

#include "audio_render.h"
#include "capture.h"
#include "gfx/frame.h"
#include "output_file.h"
#include "core/timeline.h"
#include "song/mixer.h"
#include "system.h"

std::string find_song()
{
    const std::string here = program_folder();
    // The working folder, the program's own, and where an install put the
    // song (QUILLMOSS_INSTALLED_DATA, relative to the program's folder).
    for (const std::string &path : {std::string(MODULE_PATH), here.empty() ? "" : here + "/" + MODULE_PATH,
                                    here.empty() ? "" : here + "/" QUILLMOSS_INSTALLED_DATA "/" + MODULE_PATH})
        if (!path.empty() && path_kind(path) != PathKind::missing)
            return path;
    return "";
}

int capture_sequence(Options o)
{
    std::string why;
    o.song = find_song();
    // What to do without the song depends on what was asked for: a video
    // may go without its sound (--silent), a WAV cannot.
    const std::string without = !o.audio.empty() ? "; --audio needs it: leave --audio out for the frames alone"
                                                 : "; add --silent for a video without sound";
    const bool wants_sound = !o.audio.empty() || (!o.video.empty() && !o.silent);
    int64_t length = -1;
    if (!o.song.empty()) {
        length = song_length_ms(o.song.c_str(), &why);
        if (length < 0 && wants_sound)
            fatal("cannot load the song: " + why + without);
        if (length < 0)
            o.song.clear();
    } else if (wants_sound) {
        fatal(std::string("cannot find the song (") + MODULE_PATH + " in the working folder or beside the "
              "program)" + without);
    }
    if (!o.to_given) {
        o.to = static_cast<int32_t>(length > 0 ? length : SHOW_END_MS);
        if (o.to <= o.from)
            usage_error("--from (" + std::to_string(o.from) + ") lies beyond the end (" + std::to_string(o.to) + ")");
    }
    const bool have_song = !o.song.empty();
    if (!o.video.empty()) {
        if (!on_path("ffmpeg"))
            fatal(std::string("--video needs ffmpeg, which is not on PATH; ") + ffmpeg_advice());
        if (is_stream_output(o.video))
            usage_error("--video writes an MP4 file, which ffmpeg must be able to seek in: use --y4m for "
                        "streams and devices");
    }

    // Every output is checked before a frame is drawn.
    if (!o.y4m.empty() && path_kind(o.y4m) == PathKind::folder)
        fatal("--y4m " + o.y4m + " is a folder; name a file to write the stream to");
    if (!o.video.empty()) {
        if (path_kind(o.video) == PathKind::folder)
            fatal("--video " + o.video + " is a folder; name the MP4 file to write");
        if (path_kind(folder_of(o.video)) != PathKind::folder)
            fatal("cannot write " + o.video + ": there is no folder " + folder_of(o.video));
    }
    if (!o.output.empty() && path_kind(o.output) != PathKind::missing && path_kind(o.output) != PathKind::folder)
        fatal("-o " + o.output + " is not a folder; the frames go into a folder of their own");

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
        // A PNG is never larger than its rows stored as they are (a filter
        // byte each) with the stored blocks', zlib's and the chunks' own
        // bytes: under 1/512 of that, and 512 bytes of headers.
        const long long stored = (SCREEN_WIDTH * o.scale + 1LL) * SCREEN_HEIGHT * o.scale;
        plan.bytes = plan.frames * (stored + stored / 512 + 512) + (o.audio.empty() ? 0 : wav_bytes(o));
        plan.where = o.output;
        check_plan(o, plan, ("PNG files in " + o.output + "/").c_str());
    }

    if (!o.y4m.empty())
        return capture_y4m(o, plan.frames);
    if (!o.video.empty())
        return capture_video(o, plan.frames, have_song);
    return capture_pngs(o, plan.frames);
}
