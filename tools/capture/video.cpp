// --video FILE.mp4: the frames as a YUV4MPEG2 stream on a pipe to ffmpeg,
// which encodes them with the sound (rendered first, beside the video).
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "audio_render.h"
#include "capture.h"
#include "scenes/scenes.h"
#include "core/timeline.h"
#include "system.h"

int capture_video(const Options &o, int64_t total, bool have_song)
{
    const std::string part = o.video + ".part-" + std::to_string(process_id()) + ".mp4";
    std::string why;
    // The sound's temporary file beside the video, made new here under a name
    // no other file has: a link planted at a name in a folder others may
    // write to is never followed, and never written through.
    std::string wav;
    if (have_song) {
        FILE *made = nullptr;
        for (int n = 0; n < 100 && !made; n++) {
            wav = folder_of(o.video) + PATH_SEPARATOR + ".quillmoss-capture-" + std::to_string(process_id()) + "-" +
                  std::to_string(n) + ".wav";
            made = create_new_file(wav);
            if (!made && errno != EEXIST)
                fatal("cannot write " + wav + ": " + std::strerror(errno));
        }
        if (!made)
            fatal("cannot find a free name for the sound beside " + o.video);
        const bool written = write_song_wav(o.song.c_str(), o.from, o.to, made, &why);
        if (std::fclose(made) != 0 || !written) {
            std::remove(wav.c_str());
            if (interrupted())
                return interrupted_exit(0, total);
            fatal("cannot make the sound: " + wav + ": " + why);
        }
    }
    auto clean = [&] {
        std::remove(part.c_str());
        if (!wav.empty())
            std::remove(wav.c_str());
    };

    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "yuv4mpegpipe", "-i", "pipe:0"};
    if (have_song)
        args.insert(args.end(), {"-i", "file:" + wav});
    args.insert(args.end(), {"-c:v", "libx264", "-preset", o.preset, "-crf", "18", "-pix_fmt", "yuv420p"});
    if (have_song)
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    // "file:" makes ffmpeg take every path as a plain file name, whatever it
    // looks like (x:y.mp4 a protocol, -x.mp4 an option).
    args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", "file:" + part});
    Child child;
    FILE *to_ffmpeg = start_with_input_pipe(args, &child, &why);
    if (!to_ffmpeg) {
        clean();
        fatal(why);
    }
    run_scene_inits();
    int64_t done = 0;
    bool sent = write_y4m(to_ffmpeg, o, total, &done);
    const int send_error = errno;
    sent = std::fclose(to_ffmpeg) == 0 && sent;
    const int status = wait_for_child(&child);
    const bool ffmpeg_ok = status == 0;
    if (interrupted()) {
        clean();
        return interrupted_exit(done, total);
    }
    if (!sent || !ffmpeg_ok) {
        clean();
        if (!ffmpeg_ok)
            fatal("ffmpeg failed (" +
                  (status >= 0           ? "status " + std::to_string(status)
                   : status == CHILD_LOST ? std::string("its end could not be waited for")
                                          : std::string("killed")) +
                  "); nothing was written to " + o.video);
        fatal(std::string("cannot send frames to ffmpeg: ") + std::strerror(send_error));
    }
    if (!wav.empty())
        std::remove(wav.c_str());
    if (!replace_file(part, o.video)) {
        const int error = errno;
        clean();
        fatal("cannot write " + o.video + ": " + std::strerror(error));
    }
    std::fprintf(stderr, "%lld frames%s in %s\n", static_cast<long long>(total), have_song ? " and their sound" : "",
                 o.video.c_str());
    return 0;
}
