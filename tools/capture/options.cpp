// The command line of quillmoss-capture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_render.h"
#include "capture.h"
#include "gfx/scale.h"
#include "core/number.h"
#include "core/timeline.h"
#include "song/song.h"

namespace {

// Printed on stderr after the reason by every usage error, and as the first lines of --help.
const char *const USAGE =
    "usage: quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--preset P] [--silent] --video FILE.mp4\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] --y4m FILE|-\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--threads N] [--audio FILE.wav] -o DIR\n"
    "       quillmoss-capture --at MS -o FILE [--scale K]\n"
    "       quillmoss-capture --sheet FILE.png [--scale K]\n"
    "       quillmoss-capture --scenes\n"
    "       quillmoss-capture --help | --version";

// The help's opening, a printf format: the song's path is the program's own.
const char *const HELP_INTRO =
    "Renders the Quillmoss show without a window: the same frames and sound on\n"
    "every run. The song is %s in the working\n"
    "folder, else beside the program, else in %s from the\n"
    "program's folder (where an install puts it); --video and --audio fail\n"
    "without it.\n";

// Put into o.preset only at the end of parse, after the "--preset goes with --video" check, so the
// default never trips that check.
const char *const DEFAULT_PRESET = "veryfast";
// These bounds limit parse_number for --fps and --threads and are also written into their help
// lines with std::to_string, so the help always shows the limits in force.
constexpr int MAX_FPS = 1000;
constexpr int MAX_THREADS = 64;

}  // namespace

// Status 2 marks a bad command line, apart from fatal's status 1 for a run that failed.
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
    // When the text is not a number, usage_error never returns, so the switch cannot fall through
    // into the out-of-range case.
    switch (read_whole_number(text, lo, hi, &v)) {
    case NumberText::ok:
        return v;
    case NumberText::not_a_number:
        usage_error("bad value for " + option + ": '" + text + "' (a whole number)");
    case NumberText::out_of_range:
        break;
    }
    // Reached only for out_of_range. For example, --fps 2000 gives "--fps must be within 1..1000,
    // not 2000".
    usage_error(option + " must be within " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " + text);
}

long long whole_ms(const std::string &option, const char *text)
{
    // Bounding to the signed 32-bit range keeps the static_cast<int32_t> in the --from, --to and
    // --at rows exact.
    return parse_number(option, text, INT32_MIN, INT32_MAX);
}

void print_help();

// Every option, once: its value's name (none for a switch), its line of
// help, and what it does. The help is printed from this table and the
// command line read by it; the forms in USAGE say which go together.
struct OptionRow {
    const char *name;
    const char *value;
    std::string help;
    // An alone row matches only when argc is 2. Anywhere else its name finds no row and is
    // reported as an unknown argument.
    bool alone;  // only as the one argument (--version, --scenes)
    // Gets the option as typed, with -h already turned into --help, for use in messages. The value
    // is null for a switch.
    void (*take)(Options &o, const std::string &name, const char *value);
};

const std::vector<OptionRow> &option_rows()
{
    // Built once, on the first call. parse and print_help both walk it, and the help lists the
    // options in this order.
    static const std::vector<OptionRow> rows = {
        {"--video", "FILE.mp4", "the show as one MP4 (H.264, yuv420p, AAC sound) through ffmpeg", false,
         [](Options &o, const std::string &, const char *v) { o.video = v; }},
        {"--preset", "P", std::string("x264's speed/size choice for --video (default ") + DEFAULT_PRESET + ")", false,
         [](Options &o, const std::string &, const char *v) { o.preset = v; }},
        {"--silent", nullptr, "--video without sound when the song cannot be found or loaded", false,
         [](Options &o, const std::string &, const char *) { o.silent = true; }},
        {"--y4m", "FILE|-", "the frames as one YUV4MPEG2 stream (grey), - for standard output", false,
         [](Options &o, const std::string &, const char *v) { o.y4m = v; }},
        {"-o", "DIR", "the frames as DIR/frame-00000.png, ... (with --at: FILE.raw, .pgm and .png)", false,
         [](Options &o, const std::string &, const char *v) { o.output = v; }},
        {"--threads", "N", "PNG encoders, 1.." + std::to_string(MAX_THREADS) + " (default: one per core)", false,
         [](Options &o, const std::string &n, const char *v) {
             o.threads = static_cast<int>(parse_number(n, v, 1, MAX_THREADS));
             o.threads_given = true;
         }},
        {"--audio", "FILE.wav", "the sound of the same stretch, " + std::to_string(AUDIO_RATE) + " Hz stereo", false,
         [](Options &o, const std::string &, const char *v) { o.audio = v; }},
        {"--fps", "N", "frames per second, 1.." + std::to_string(MAX_FPS) + " (default 60)", false,
         [](Options &o, const std::string &n, const char *v) {
             o.fps = static_cast<int>(parse_number(n, v, 1, MAX_FPS));
             o.fps_given = true;
         }},
        {"--from", "MS", "where the stretch of show time starts (default 0)", false,
         [](Options &o, const std::string &n, const char *v) {
             o.from = static_cast<int32_t>(whole_ms(n, v));
             o.from_given = true;
         }},
        {"--to", "MS", "where it ends (default: the song's end)", false,
         [](Options &o, const std::string &n, const char *v) {
             o.to = static_cast<int32_t>(whole_ms(n, v));
             o.to_given = true;
         }},
        {"--scale", "K", "each pixel K x K, 1.." + std::to_string(MAX_SCALE) + " (default 1)", false,
         [](Options &o, const std::string &n, const char *v) { o.scale = static_cast<int>(parse_number(n, v, 1, MAX_SCALE)); }},
        {"--at", "MS", "one frame, with -o FILE: FILE.raw, FILE.pgm and FILE.png", false,
         [](Options &o, const std::string &n, const char *v) {
             o.at = static_cast<int32_t>(whole_ms(n, v));
             o.at_given = true;
         }},
        {"--sheet", "FILE.png", "a contact sheet of the scenes, three to a row", false,
         [](Options &o, const std::string &, const char *v) { o.sheet = v; }},
        {"--scenes", nullptr, "the timeline: each scene's name and start in ms, a line each", true,
         [](Options &, const std::string &, const char *) {
             // Runs inside parse and ends the process, so no check after the loop applies to
             // --scenes.
             for (const TimelineRow &r : Timeline)
                 std::printf("%s %d\n", r.name, r.start_ms);
             std::exit(0);
         }},
        {"--version", nullptr, "the version", true,
         [](Options &, const std::string &, const char *) {
             std::printf("quillmoss-capture %s\n", QUILLMOSS_VERSION);
             std::exit(0);
         }},
        {"--help", nullptr, "this text (also -h)", false,
         [](Options &, const std::string &, const char *) {
             // --help is not alone, so it acts wherever it appears. Arguments before it are taken
             // first, and a bad value among them ends the run with status 2 before any help is
             // printed.
             print_help();
             std::exit(0);
         }},
    };
    return rows;
}

void print_help()
{
    std::printf("%s\n\n", USAGE);
    // HELP_INTRO's two %s take, in order, the song's path and the folder an install puts it in.
    std::printf(HELP_INTRO, MODULE_PATH, QUILLMOSS_INSTALLED_DATA);
    std::printf("\n");
    const auto left = [](const OptionRow &r) { return std::string(r.name) + (r.value ? std::string(" ") + r.value : ""); };
    // The left column is padded to the widest entry, here "--audio FILE.wav" at 17 characters, so
    // every help line starts at the same place.
    size_t width = 0;
    for (const OptionRow &r : option_rows())
        width = std::max(width, left(r).size());
    for (const OptionRow &r : option_rows())
        std::printf("  %-*s  %s\n", static_cast<int>(width), left(r).c_str(), r.help.c_str());
    std::printf("\nExample: quillmoss-capture --scale 4 --video quillmoss.mp4\n");
}

}  // namespace

Options parse(int argc, char *argv[])
{
    Options o;
    for (int i = 1; i < argc; i++) {
        // Turning -h into --help first lets one row serve both spellings.
        const std::string arg = argv[i] == std::string("-h") ? "--help" : argv[i];
        const OptionRow *row = nullptr;
        for (const OptionRow &r : option_rows()) {
            // The loop keeps the last matching row. Since every name is different, at most one row
            // can match.
            if (arg == r.name && (!r.alone || argc == 2))
                row = &r;
        }
        if (!row)
            usage_error("unknown argument '" + std::string(argv[i]) + "'");
        const char *value = nullptr;
        // A row with a value takes the next argument whatever it looks like: "-o --fps" sets
        // output to "--fps". A repeated option overwrites the earlier value.
        if (row->value) {
            if (i + 1 >= argc)
                usage_error(arg + " needs a value");
            value = argv[++i];
        }
        row->take(o, arg, value);
    }
    // Each non-empty sink adds 1, so sinks counts how many of the four outputs were named.
    const int sinks = !o.output.empty() + !o.y4m.empty() + !o.video.empty() + !o.sheet.empty();
    if (sinks > 1)
        usage_error("choose one of -o, --y4m, --video and --sheet");
    if (!o.preset.empty() && o.video.empty())
        usage_error("--preset goes with --video");
    if (o.threads_given && o.output.empty())
        usage_error("--threads goes with -o DIR (PNG files)");
    if (!o.audio.empty() && o.output.empty())
        usage_error("--audio goes with -o DIR; --video has its sound already");
    // The --sheet test comes before the --at test, the same order main uses to dispatch, so
    // --sheet with --at is caught here rather than run as one frame.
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
        // Made only when --to was given. For example, --from 5000 --to 5000 is refused because the
        // stretch would be empty.
        if (o.to_given && o.to <= o.from)
            usage_error("--to (" + std::to_string(o.to) + ") must come after --from (" + std::to_string(o.from) + ")");
    }
    // "-o -" is refused in every mode. The message depends on whether -o names a folder of frames
    // or a FILE base for --at.
    if (o.output == "-")
        usage_error(o.sheet.empty() && !o.at_given ? "-o - : the frames go into a folder; for standard output use --y4m -"
                                                   : "-o - : name a file; FILE.raw, FILE.pgm and FILE.png are written");
    if (o.silent && o.video.empty())
        usage_error("--silent goes with --video");
    // Filled in last so that the earlier check sees only a --preset the user typed.
    if (o.preset.empty())
        o.preset = DEFAULT_PRESET;
    return o;
}
