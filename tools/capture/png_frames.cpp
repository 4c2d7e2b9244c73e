// -o DIR: the frames as PNG files, with the sound as a WAV (--audio).
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_render.h"
#include "capture.h"
#include "image_io.h"
#include "output_file.h"
#include "platform/offscreen/offscreen.h"
#include "core/timeline.h"
#include "system.h"

namespace {

// mkdir -p, failing with a message. Returns the folders this call made,
// outermost first (so that a run that writes nothing can remove them all).
std::vector<std::string> make_folder(const std::string &dir)
{
    std::string path;
    size_t start = 0;
    std::vector<std::string> made;
    while (start <= dir.size()) {
        size_t slash = dir.find('/', start);
        if (slash == std::string::npos)
            slash = dir.size();
        // "a/" and "a//b" name no folder past their last one.
        const bool same = slash == start;
        path = dir.substr(0, slash);
        if (!path.empty() && !same) {
            const int error = make_directory(path);
            if (error == 0)
                made.push_back(path);
            else if (error != EEXIST)
                fatal("cannot make the folder " + path + ": " + std::strerror(error));
        }
        start = slash + 1;
    }
    if (path_kind(dir) != PathKind::folder)
        fatal("cannot make the folder " + dir + ": not a folder");
    return made;
}

// Removes the folders make_folder made, innermost first, each only if empty.
void remove_made_folders(const std::vector<std::string> &made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        remove_empty_folder(*it);
}

std::string frame_name(const Options &o, int64_t n)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(n));
    return o.output + PATH_SEPARATOR + name;
}

// Whether the folder holds frames already (another run's).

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
    int64_t highest = -1;  // the last frame handed out
    std::string error;
};

// Writes frame n and counts it (or keeps the first error).
void encode_png(PngQueue *q, const Options *o, int64_t n, const Frame &frame, std::vector<uint8_t> &grey)
{
    grey_image(&frame, o->scale, grey);
    const std::string name = frame_name(*o, n);
    const bool ok = write_grey_png(name, grey.data(), SCREEN_WIDTH * o->scale, SCREEN_HEIGHT * o->scale);
    const int error = errno;
    std::lock_guard<std::mutex> hold(q->lock);
    if (ok)
        q->written++;
    else if (q->error.empty())
        q->error = "cannot write " + name + ": " + std::strerror(error);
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

bool holds_frames(const std::string &dir)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            return true;
    }
    return false;
}

}  // namespace

int capture_pngs(const Options &o, int64_t total)
{
    const std::vector<std::string> made = make_folder(o.output);
    // One capture per folder at a time: a second one fails at once.
    const int locked = lock_folder(o.output);
    if (locked != 0) {
        remove_made_folders(made);
        if (locked == FOLDER_LOCKED)
            fatal("another capture is writing into " + o.output + "; wait for it or choose another folder");
        fatal("cannot use the folder " + o.output + ": " + std::strerror(locked));
    }
    // Nor are two runs' frames ever mixed in one folder.
    if (made.empty() && holds_frames(o.output))
        fatal(o.output + " holds frames (frame-*.png) already: choose an empty folder, or remove them first");
    auto give_up = [&](const std::string &why, int code) {
        remove_made_folders(made);  // only if nothing was written into them
        if (code == 130)
            return interrupted_exit(0, total);
        fatal(why);
    };

    std::string why;
    if (!o.audio.empty() && !render_song_wav(o.song.c_str(), o.from, o.to, o.audio, &why))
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
        q.highest = n;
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
    if (!q.error.empty()) {
        // A failed run leaves nothing of its own behind.
        for (int64_t n = 0; n < total && n <= q.highest; n++)
            std::remove(frame_name(o, n).c_str());
        if (!o.audio.empty() && !is_stream_output(o.audio))
            std::remove(o.audio.c_str());
        remove_made_folders(made);
        fatal(q.error + "; the " + std::to_string(q.written) + " frames written" +
              (o.audio.empty() ? "" : " and the sound") + " were removed");
    }
    if (interrupted()) {
        if (q.written == 0)
            remove_made_folders(made);
        return interrupted_exit(q.written, total);
    }
    progress.update(total, true);

    std::fprintf(stderr, "%lld frames in %s (%d fps, %d..%d ms)%s%s\n", static_cast<long long>(total),
                 o.output.c_str(), o.fps, o.from, o.to, o.audio.empty() ? "" : ", sound in ", o.audio.c_str());
    // A command to paste, in this system's quoting.
    const std::string frames = shell_word(o.output + PATH_SEPARATOR + "frame-%05d.png");
    const std::string sound = o.audio.empty() ? "" : " -i " + shell_word(o.audio);
    std::printf("ffmpeg -framerate %d -i %s%s -c:v libx264 -pix_fmt yuv420p%s quillmoss.mp4\n", o.fps,
                frames.c_str(), sound.c_str(), o.audio.empty() ? "" : " -c:a aac -b:a 192k");
    return 0;
}
