// The command line of quillmoss-capture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio_render.h"
#include "capture.h"
#include "gfx/scale.h"
#include "core/number.h"
#include "core/timeline.h"
#include "song/song.h"

namespace {

const char *const USAGE =
    "usage: quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--preset P] [--silent] --video FILE.mp4\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] --y4m FILE|-\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--threads N] [--audio FILE.wav] -o DIR\n"
    "       quillmoss-capture --at MS -o FILE [--scale K]\n"
    "       quillmoss-capture --sheet FILE.png [--scale K]\n"
    "       quillmoss-capture --scenes\n"
    "       quillmoss-capture --help | --version";

// A printf format: the song's path, the sound's rate and the bounds are the
// program's own (song/song.h, audio_render.h, gfx/scale.h, MAX_FPS).
const char *const HELP_FORMAT =
    "Renders the Quillmoss show without a window: the same frames and sound on\n"
    "every run. The song is %s in the working\n"
    "folder, else beside the program, else in %s from the\n"
    "program's folder (where an install puts it); --video and --audio fail\n"
    "without it.\n"
    "\n"
    "  --video FILE.mp4  the show as one MP4 (H.264, yuv420p, AAC sound) through ffmpeg\n"
    "  --preset P        x264's speed/size choice for --video (default veryfast)\n"
    "  --silent          --video without sound when the song cannot be found or loaded\n"
    "  --y4m FILE|-      the frames as one YUV4MPEG2 stream (grey), - for standard output\n"
    "  -o DIR            the frames as DIR/frame-00000.png, ...\n"
    "  --threads N       PNG encoders (default: one per core)\n"
    "  --audio FILE.wav  the sound of the same stretch, %d Hz stereo\n"
    "  --fps N           frames per second, 1..%d (default 60)\n"
    "  --from MS, --to MS  the stretch of show time (default: 0 to the song's end)\n"
    "  --scale K         each pixel K x K, 1..%d (default 1)\n"
    "  --at MS -o FILE   one frame: FILE.raw, FILE.pgm and FILE.png\n"
    "  --sheet FILE.png  a contact sheet of the scenes, three to a row\n"
    "  --scenes          the timeline: each scene's name and start in ms, a line each\n"
    "\n"
    "Example: quillmoss-capture --scale 4 --video quillmoss.mp4\n";

const char *const DEFAULT_PRESET = "veryfast";
constexpr int MAX_FPS = 1000;

}  // namespace

[[noreturn]] void usage_error(const std::string &why)
{
    std::fprintf(stderr, "quillmoss-capture: %s\n%s\n", why.c_str(), USAGE);
    std::exit(2);
}

[[noreturn]] void fatal(const std::string &why)
{
    std::fprintf(stderr, "quillmoss-capture: %s\n", why.c_str());
    std::exit(1);
}

namespace {

// A plain decimal integer, with or without a leading minus, within lo..hi.
long long parse_number(const std::string &option, const char *text, long long lo, long long hi)
{
    long long v = 0;
    switch (read_whole_number(text, lo, hi, &v)) {
    case NumberText::ok:
        return v;
    case NumberText::not_a_number:
        usage_error("bad value for " + option + ": '" + text + "' (a whole number)");
    case NumberText::out_of_range:
        break;
    }
    usage_error(option + " must be within " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " + text);
}

}  // namespace

Options parse(int argc, char *argv[])
{
    Options o;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage_error(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n\n", USAGE);
            std::printf(HELP_FORMAT, MODULE_PATH, QUILLMOSS_INSTALLED_DATA, AUDIO_RATE, MAX_FPS, MAX_SCALE);
            std::exit(0);
        } else if (arg == "--version" && argc == 2) {
            std::printf("quillmoss-capture %s\n", QUILLMOSS_VERSION);
            std::exit(0);
        } else if (arg == "--scenes" && argc == 2) {
            for (const TimelineRow &r : Timeline)
                std::printf("%s %d\n", r.name, r.start_ms);
            std::exit(0);
        } else if (arg == "--at") {
            o.at = static_cast<int32_t>(parse_number(arg, value(), INT32_MIN, INT32_MAX));
            o.at_given = true;
        } else if (arg == "--fps") {
            o.fps = static_cast<int>(parse_number(arg, value(), 1, MAX_FPS));
            o.fps_given = true;
        } else if (arg == "--from") {
            o.from = static_cast<int32_t>(parse_number(arg, value(), INT32_MIN, INT32_MAX));
            o.from_given = true;
        } else if (arg == "--to") {
            o.to = static_cast<int32_t>(parse_number(arg, value(), INT32_MIN, INT32_MAX));
            o.to_given = true;
        } else if (arg == "--scale") {
            o.scale = static_cast<int>(parse_number(arg, value(), 1, MAX_SCALE));
        } else if (arg == "--threads") {
            o.threads = static_cast<int>(parse_number(arg, value(), 1, 64));
            o.threads_given = true;
        } else if (arg == "-o") {
            o.output = value();
        } else if (arg == "--audio") {
            o.audio = value();
        } else if (arg == "--sheet") {
            o.sheet = value();
        } else if (arg == "--y4m") {
            o.y4m = value();
        } else if (arg == "--video") {
            o.video = value();
        } else if (arg == "--silent") {
            o.silent = true;
        } else if (arg == "--preset") {
            o.preset = value();
        } else {
            usage_error("unknown argument '" + arg + "'");
        }
    }
    const int sinks = !o.output.empty() + !o.y4m.empty() + !o.video.empty() + !o.sheet.empty();
    if (sinks > 1)
        usage_error("choose one of -o, --y4m, --video and --sheet");
    if (!o.preset.empty() && o.video.empty())
        usage_error("--preset goes with --video");
    if (o.threads_given && o.output.empty())
        usage_error("--threads goes with -o DIR (PNG files)");
    if (!o.audio.empty() && o.output.empty())
        usage_error("--audio goes with -o DIR; --video has its sound already");
    if (!o.sheet.empty()) {
        if (o.at_given || o.fps_given || o.from_given || o.to_given)
            usage_error("--sheet takes only --scale");
    } else if (o.at_given) {
        if (o.fps_given || o.from_given || o.to_given || !o.y4m.empty() || !o.video.empty())
            usage_error("--at captures one frame: --fps, --from, --to, --y4m and --video belong to sequences");
        if (o.output.empty())
            usage_error("-o FILE is required");
    } else {
        if (sinks == 0)
            usage_error("say where the frames go: --video FILE.mp4, --y4m FILE or -o DIR");
        if (o.to_given && o.to <= o.from)
            usage_error("--to (" + std::to_string(o.to) + ") must come after --from (" + std::to_string(o.from) + ")");
    }
    if (o.output == "-")
        usage_error(o.sheet.empty() && !o.at_given ? "-o - : the frames go into a folder; for standard output use --y4m -"
                                                   : "-o - : name a file; FILE.raw, FILE.pgm and FILE.png are written");
    if (o.silent && o.video.empty())
        usage_error("--silent goes with --video");
    if (o.preset.empty())
        o.preset = DEFAULT_PRESET;
    return o;
}
