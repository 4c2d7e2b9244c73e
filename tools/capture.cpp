// quillmoss-capture: renders the show without a window, deterministically.
//
//   quillmoss-capture --at MS -o FILE [--scale K]
//       One frame: the init steps as the show runs them, then one pass of
//       the loop's drawing for elapsed_ms = MS (any signed 32-bit value)
//       through the timeline. Writes FILE.raw (the 20480 grey-index bytes),
//       FILE.pgm and FILE.png (the palette's greys, each pixel K x K).
//
//   quillmoss-capture [SEQUENCE] --video FILE.mp4 [--preset P]
//   quillmoss-capture [SEQUENCE] --y4m FILE|-
//   quillmoss-capture [SEQUENCE] [--threads N] [--audio FILE.wav] -o DIR
//       A sequence, SEQUENCE = [--fps N] [--from MS] [--to MS] [--scale K]:
//       frame n is drawn at elapsed_ms = from + floor(n * 1000 / fps) while
//       that is below `to`, one draw call per frame, in order, as the show's
//       loop makes them. Defaults: 60 fps, from 0, to the end of the song
//       (161070 ms, the end of the credits, when there is no song). The
//       sound is the module the show plays (Quillmoss.app/Contents/Resources/
//       fif.mod in the working directory) rendered for exactly the same
//       stretch, 44100 Hz stereo.
//       --video: one MP4 (H.264 in yuv420p, AAC) made by ffmpeg from the
//       frames as a YUV4MPEG2 stream on a pipe, plus the sound.
//       --y4m: the frames as one YUV4MPEG2 stream (grey, "Cmono").
//       -o: PNG files DIR/frame-00000.png, ... drawn on this thread and
//       encoded by N encoders, this thread among them (default: one per
//       core); --audio adds a WAV.
//
//   quillmoss-capture --sheet FILE.png [--scale K]
//       A contact sheet: the middle of each of the nine stretches, 3 x 3.
//
//   quillmoss-capture --scenes
//       The timeline, for scripts: each scene's name and start, a line each.
//
// Files appear whole or not at all, devices and "-" are written straight
// to (output_file.h), and Ctrl-C removes what was being written.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_render.h"
#include "gfx/scale.h"
#include "image_io.h"
#include "output_file.h"
#include "scenes/scenes.h"
#include "shell/number.h"
#include "shell/offscreen.h"
#include "shell/timeline.h"

extern char **environ;

namespace {

const char *const MODULE_FILE = "Quillmoss.app/Contents/Resources/fif.mod";

const char *const USAGE =
    "usage: quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--preset P] --video FILE.mp4\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] --y4m FILE|-\n"
    "       quillmoss-capture [--fps N] [--from MS] [--to MS] [--scale K] [--threads N] [--audio FILE.wav] -o DIR\n"
    "       quillmoss-capture --at MS -o FILE [--scale K]\n"
    "       quillmoss-capture --sheet FILE.png [--scale K]\n"
    "       quillmoss-capture --scenes\n"
    "       quillmoss-capture --help";

const char *const HELP =
    "Renders the Quillmoss show without a window: the same frames and sound on\n"
    "every run. Run it where the show runs (the song is read from\n"
    "Quillmoss.app/Contents/Resources/fif.mod in the working folder).\n"
    "\n"
    "  --video FILE.mp4  the show as one MP4 (H.264, yuv420p, AAC sound) through ffmpeg\n"
    "  --preset P        x264's speed/size choice for --video (default veryfast)\n"
    "  --y4m FILE|-      the frames as one YUV4MPEG2 stream (grey), - for standard output\n"
    "  -o DIR            the frames as DIR/frame-00000.png, ...\n"
    "  --threads N       PNG encoders (default: one per core)\n"
    "  --audio FILE.wav  the sound of the same stretch, 44100 Hz stereo\n"
    "  --fps N           frames per second, 1..1000 (default 60)\n"
    "  --from MS, --to MS  the stretch of show time (default: 0 to the song's end)\n"
    "  --scale K         each pixel K x K, 1..16 (default 1)\n"
    "  --at MS -o FILE   one frame: FILE.raw, FILE.pgm and FILE.png\n"
    "  --sheet FILE.png  a contact sheet of the nine scenes\n"
    "  --scenes          the timeline: each scene's name and start in ms, a line each\n"
    "\n"
    "Example: quillmoss-capture --scale 4 --video quillmoss.mp4\n";

const char *const DEFAULT_PRESET = "veryfast";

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

struct Options {
    bool at_given = false, fps_given = false, from_given = false, to_given = false, threads_given = false;
    int32_t at = 0, from = 0, to = 0;
    int fps = 60, scale = 1, threads = 0;
    std::string output, audio, sheet, y4m, video, preset;
};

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
            std::printf("%s\n\n%s", USAGE, HELP);
            std::exit(0);
        } else if (arg == "--scenes" && argc == 2) {
            for (const TimelineRow &r : Timeline)
                std::printf("%s %d\n", r.name, r.start_ms);
            std::exit(0);
        } else if (arg == "--at") {
            o.at = static_cast<int32_t>(parse_number(arg, value(), INT32_MIN, INT32_MAX));
            o.at_given = true;
        } else if (arg == "--fps") {
            o.fps = static_cast<int>(parse_number(arg, value(), 1, 1000));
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
    if (o.preset.empty())
        o.preset = DEFAULT_PRESET;
    return o;
}

// ------------------------------------------------------------ one frame

int capture_one(const Options &o)
{
    // FILE gets three endings added: it must be a name to write beside, not
    // a device or a folder.
    struct stat st;
    if (stat(o.output.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        usage_error("-o " + o.output + " is not a file name (it names a device, FIFO or folder); "
                    "FILE.raw, FILE.pgm and FILE.png are written beside FILE");
    run_scene_inits();
    timeline_draw(o.at);
    const Frame *frame = offscreen_last_frame();
    const std::string paths[3] = {o.output + ".raw", o.output + ".pgm", o.output + ".png"};
    for (int k = 0; k < 3; k++) {
        const bool ok = k == 0 ? write_raw(paths[k], frame)
                        : k == 1 ? write_pgm(paths[k], frame, o.scale)
                                 : write_png(paths[k], frame, o.scale);
        if (!ok) {
            const std::string why = "cannot write " + paths[k] + ": " + std::strerror(errno);
            for (int j = 0; j < k; j++)
                std::remove(paths[j].c_str());
            fatal(why);
        }
    }
    return 0;
}

// ------------------------------------------------------------ sequences

double seconds_now()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

// mkdir -p, failing with a message. Returns whether the last folder was
// made by this call (and so may be removed if nothing is written into it).
bool make_folder(const std::string &dir)
{
    std::string path;
    size_t start = 0;
    bool made = false;
    while (start <= dir.size()) {
        size_t slash = dir.find('/', start);
        if (slash == std::string::npos)
            slash = dir.size();
        path = dir.substr(0, slash);
        if (!path.empty()) {
            made = mkdir(path.c_str(), 0777) == 0;
            if (!made && errno != EEXIST)
                fatal("cannot make the folder " + path + ": " + std::strerror(errno));
        }
        start = slash + 1;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fatal("cannot make the folder " + dir + ": " + (errno ? std::strerror(errno) : "not a folder"));
    return made;
}

class Progress {
public:
    explicit Progress(int64_t total) : total_(total), started_(seconds_now()), tty_(isatty(STDERR_FILENO)) {}

    void update(int64_t done, bool last = false)
    {
        const double now = seconds_now();
        if (!last && now - shown_ < (tty_ ? 0.1 : 5.0))
            return;
        shown_ = now;
        const double elapsed = now - started_;
        const double fps = elapsed > 0 ? done / elapsed : 0;
        const double left = fps > 0 ? (total_ - done) / fps : 0;
        const int pct = total_ ? static_cast<int>(done * 100 / total_) : 100;
        if (tty_) {
            constexpr int BAR = 30;
            const int filled = static_cast<int>(total_ ? done * BAR / total_ : BAR);
            std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %lld/%lld frames %6.0f fps %4.0f s left ", filled,
                         "##############################", BAR - filled, "..............................",
                         pct, static_cast<long long>(done), static_cast<long long>(total_), fps, left);
            if (last)
                std::fputc('\n', stderr);
        } else {
            std::fprintf(stderr, "%lld/%lld frames (%d%%), %.0f fps, %.0f s left\n",
                         static_cast<long long>(done), static_cast<long long>(total_), pct, fps, left);
        }
        std::fflush(stderr);
    }

private:
    int64_t total_;
    double started_, shown_ = 0;
    bool tty_;
};

int64_t frame_time(const Options &o, int64_t n)
{
    return o.from + n * 1000 / o.fps;
}

// The number of frames n with from + floor(n * 1000 / fps) < to.
int64_t frame_count(const Options &o)
{
    const int64_t span = static_cast<int64_t>(o.to) - o.from;  // > 0
    return (span * o.fps + 999) / 1000;
}

// A sequence's bytes, as planned before it starts.
struct Plan {
    int64_t frames = 0;
    long long bytes = 0;  // estimated for PNG and MP4, exact for Y4M and WAV
    std::string where;    // the folder or file whose file system must hold them
};

std::string human_bytes(long long b)
{
    char text[32];
    if (b >= (1LL << 30))
        std::snprintf(text, sizeof text, "%.1f GB", b / 1073741824.0);
    else if (b >= (1LL << 20))
        std::snprintf(text, sizeof text, "%.0f MB", b / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.0f kB", b / 1024.0);
    return text;
}

std::string y4m_header(const Options &o)
{
    return "YUV4MPEG2 W" + std::to_string(SCREEN_WIDTH * o.scale) + " H" + std::to_string(SCREEN_HEIGHT * o.scale) +
           " F" + std::to_string(o.fps) + ":1 Ip A1:1 Cmono\n";
}

long long wav_bytes(const Options &o)
{
    return 44 + (static_cast<long long>(o.to) - o.from) * AUDIO_RATE / 1000 * 4 + 8;
}

// Prints the plan; refuses one that cannot fit on the output's file system.
void check_plan(const Options &o, const Plan &plan, const char *what)
{
    std::fprintf(stderr, "quillmoss-capture: %lld frames (%.1f s of show at %d fps, %d..%d ms), %s%s\n",
                 static_cast<long long>(plan.frames), (static_cast<double>(o.to) - o.from) / 1000.0, o.fps, o.from,
                 o.to, what, plan.bytes > 0 ? (", about " + human_bytes(plan.bytes)).c_str() : "");
    if (plan.where.empty() || is_stream_output(plan.where))
        return;
    const long long free = free_bytes_at(plan.where);
    if (free >= 0 && plan.bytes > free)
        fatal("not enough room: the capture needs about " + human_bytes(plan.bytes) + " and " + plan.where +
              " has " + human_bytes(free) + " free; capture a shorter stretch (--from, --to), fewer frames "
              "(--fps) or a smaller --scale");
}

int interrupted_exit(int64_t done, int64_t total)
{
    std::fprintf(stderr, "\nquillmoss-capture: interrupted after %lld of %lld frames; nothing half-written is left\n",
                 static_cast<long long>(done), static_cast<long long>(total));
    return 130;
}

// One grey frame after another as a YUV4MPEG2 stream.
bool write_y4m(FILE *f, const Options &o, int64_t total, int64_t *done)
{
    const std::string header = y4m_header(o);
    if (std::fputs(header.c_str(), f) < 0)
        return false;
    Progress progress(total);
    std::vector<uint8_t> grey;
    for (int64_t n = 0; n < total; n++) {
        if (interrupted()) {
            errno = EINTR;
            return false;
        }
        timeline_draw(static_cast<int32_t>(frame_time(o, n)));
        grey_image(offscreen_last_frame(), o.scale, grey);
        if (std::fputs("FRAME\n", f) < 0 || std::fwrite(grey.data(), 1, grey.size(), f) != grey.size())
            return false;
        *done = n + 1;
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

// The folder of a path, for the temporary sound file beside a video.
std::string folder_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool on_path(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        const std::string dir = dirs.substr(start, colon - start);
        if (access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = colon + 1;
    }
    return false;
}

int capture_video(const Options &o, int64_t total, bool have_song)
{
    const std::string part = o.video + ".part-" + std::to_string(getpid()) + ".mp4";
    const std::string wav = folder_of(o.video) + "/.quillmoss-capture-" + std::to_string(getpid()) + ".wav";
    std::string why;
    if (have_song && !render_song_wav(MODULE_FILE, o.from, o.to, wav, &why)) {
        if (interrupted())
            return interrupted_exit(0, total);
        fatal("cannot make the sound: " + why);
    }
    auto clean = [&] {
        std::remove(part.c_str());
        std::remove(wav.c_str());
    };

    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "yuv4mpegpipe", "-i", "pipe:0"};
    if (have_song)
        args.insert(args.end(), {"-i", wav});
    args.insert(args.end(), {"-c:v", "libx264", "-preset", o.preset, "-crf", "18", "-pix_fmt", "yuv420p"});
    if (have_song)
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", part});
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        fatal(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    pid_t child;
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[0]);
    if (spawned != 0) {
        clean();
        fatal(std::string("cannot start ffmpeg: ") + std::strerror(spawned));
    }
    FILE *to_ffmpeg = fdopen(pipe_fds[1], "wb");
    run_scene_inits();
    int64_t done = 0;
    bool sent = to_ffmpeg && write_y4m(to_ffmpeg, o, total, &done);
    const int send_error = errno;
    if (to_ffmpeg)
        sent = std::fclose(to_ffmpeg) == 0 && sent;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ffmpeg_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (interrupted()) {
        clean();
        return interrupted_exit(done, total);
    }
    if (!sent || !ffmpeg_ok) {
        clean();
        if (!ffmpeg_ok)
            fatal("ffmpeg failed (" + std::string(WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                                                    : "killed") +
                  "); nothing was written to " + o.video);
        fatal(std::string("cannot send frames to ffmpeg: ") + std::strerror(send_error));
    }
    std::remove(wav.c_str());
    if (std::rename(part.c_str(), o.video.c_str()) != 0) {
        const int error = errno;
        clean();
        fatal("cannot write " + o.video + ": " + std::strerror(error));
    }
    std::fprintf(stderr, "%lld frames%s in %s\n", static_cast<long long>(total), have_song ? " and their sound" : "",
                 o.video.c_str());
    return 0;
}

// PNG files: the frames are drawn here, in order (the trails carry state
// from one call to the next), and encoded by `threads` encoders: this thread
// and threads - 1 workers. A frame goes to the workers' bounded queue when
// it has room, else this thread encodes it itself, so that no core idles
// and no more threads run than encoders.
struct PngQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<int64_t, Frame>> frames;
    bool closed = false;
    int64_t written = 0;
    std::string error;
};

// Writes frame n and counts it (or keeps the first error).
void encode_png(PngQueue *q, const Options *o, int64_t n, const Frame &frame, std::vector<uint8_t> &grey)
{
    char name[64];
    grey_image(&frame, o->scale, grey);
    std::snprintf(name, sizeof name, "/frame-%05lld.png", static_cast<long long>(n));
    const bool ok = write_grey_png(o->output + name, grey.data(), SCREEN_WIDTH * o->scale, SCREEN_HEIGHT * o->scale);
    const int error = errno;
    std::lock_guard<std::mutex> hold(q->lock);
    if (ok)
        q->written++;
    else if (q->error.empty())
        q->error = "cannot write " + o->output + name + ": " + std::strerror(error);
}

void png_worker(PngQueue *q, const Options *o)
{
    std::vector<uint8_t> grey;
    for (;;) {
        std::unique_lock<std::mutex> hold(q->lock);
        q->changed.wait(hold, [&] { return !q->frames.empty() || q->closed; });
        if (q->frames.empty())
            return;
        const auto [n, frame] = q->frames.front();
        q->frames.pop_front();
        hold.unlock();
        encode_png(q, o, n, frame, grey);
    }
}

int capture_pngs(const Options &o, int64_t total)
{
    const bool made = make_folder(o.output);
    // One capture per folder at a time: a second one fails at once.
    const int dir_fd = open(o.output.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir_fd < 0 || flock(dir_fd, LOCK_EX | LOCK_NB) != 0)
        fatal("another capture is writing into " + o.output + "; wait for it or choose another folder");
    auto give_up = [&](const std::string &why, int code) {
        if (made)
            rmdir(o.output.c_str());  // only if nothing was written into it
        if (code == 130)
            return interrupted_exit(0, total);
        fatal(why);
    };

    std::string why;
    if (!o.audio.empty() && !render_song_wav(MODULE_FILE, o.from, o.to, o.audio, &why))
        return give_up("--audio: " + why, interrupted() ? 130 : 1);

    run_scene_inits();
    Progress progress(total);
    PngQueue q;
    const int threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; i++)
        workers.emplace_back(png_worker, &q, &o);
    const size_t room = 2 * workers.size();
    std::vector<uint8_t> grey;
    for (int64_t n = 0; n < total && !interrupted(); n++) {
        timeline_draw(static_cast<int32_t>(frame_time(o, n)));
        std::unique_lock<std::mutex> hold(q.lock);
        if (!q.error.empty())
            break;
        const int64_t written = q.written;
        if (q.frames.size() < room) {
            q.frames.emplace_back(n, *offscreen_last_frame());
            q.changed.notify_one();
            hold.unlock();
        } else {
            hold.unlock();
            encode_png(&q, &o, n, *offscreen_last_frame(), grey);
        }
        progress.update(written);
    }
    {
        std::lock_guard<std::mutex> hold(q.lock);
        q.closed = true;
        if (interrupted())
            q.frames.clear();  // the frames not yet begun are dropped
        q.changed.notify_all();
    }
    for (auto &w : workers)
        w.join();
    close(dir_fd);
    if (!q.error.empty())
        fatal(q.error);
    if (interrupted()) {
        if (q.written == 0 && made)
            rmdir(o.output.c_str());
        return interrupted_exit(q.written, total);
    }
    progress.update(total, true);

    std::fprintf(stderr, "%lld frames in %s (%d fps, %d..%d ms)%s%s\n", static_cast<long long>(total),
                 o.output.c_str(), o.fps, o.from, o.to, o.audio.empty() ? "" : ", sound in ", o.audio.c_str());
    std::printf("ffmpeg -framerate %d -i '%s/frame-%%05d.png'%s%s%s -c:v libx264 -pix_fmt yuv420p%s "
                "quillmoss.mp4\n",
                o.fps, o.output.c_str(), o.audio.empty() ? "" : " -i '", o.audio.c_str(),
                o.audio.empty() ? "" : "'", o.audio.empty() ? "" : " -c:a aac -b:a 192k");
    return 0;
}

int capture_sequence(Options o)
{
    std::string why;
    const bool have_song = access(MODULE_FILE, R_OK) == 0;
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

// ------------------------------------------------------------ contact sheet

int capture_sheet(const Options &o)
{
    constexpr int GAP = 2, COLS = 3;
    constexpr int W = COLS * SCREEN_WIDTH + (COLS + 1) * GAP;
    constexpr int H = 3 * SCREEN_HEIGHT + 4 * GAP;
    std::vector<uint8_t> sheet(W * H, 3);
    run_scene_inits();
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        const TimelineRow &r = Timeline[row];
        // The credits have no end: take the middle of their text.
        const int32_t length = row + 1 < TIMELINE_ROWS ? r.last_ms - r.start_ms + 1 : CREDITS_SHOWN_MS;
        const int32_t middle = r.start_ms + length / 2;
        // Play the trails in from their start at 60 fps, as the show would
        // have drawn them, so that the ring is full.
        if (r.draw == trails_draw)
            for (int64_t t = r.start_ms; t < middle; t += 17)
                timeline_draw(static_cast<int32_t>(t));
        timeline_draw(middle);
        const Frame *f = offscreen_last_frame();
        const int x0 = GAP + (row % COLS) * (SCREEN_WIDTH + GAP), y0 = GAP + (row / COLS) * (SCREEN_HEIGHT + GAP);
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            std::memcpy(&sheet[(y0 + y) * W + x0], f->pixels + y * SCREEN_WIDTH, SCREEN_WIDTH);
    }
    if (!write_png_image(o.sheet, sheet.data(), W, H, o.scale))
        fatal("cannot write " + o.sheet + ": " + std::strerror(errno));
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    // zlib's state for each PNG (some 256 kB) would otherwise be mapped and
    // unmapped for every frame; the page faults, and with several encoders
    // the cross-core unmaps, cost more than the encoding. Keep it in the heap.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const Options o = parse(argc, argv);
    catch_interrupts();
    if (!o.sheet.empty())
        return capture_sheet(o);
    if (o.at_given)
        return capture_one(o);
    return capture_sequence(o);
}
