// Planning a sequence: its frames, their times, its size and the room for it.
#include <string>

#include "capture.h"
#include "gfx/frame.h"
#include "output_file.h"
#include "audio_render.h"
#include "core/timeline.h"

// The frame's show time in ms: the --from start plus the offset frame_time_ms gives for frame n at
// the chosen rate.
int64_t frame_time(const Options &o, int64_t n)
{
    return o.from + frame_time_ms(n, o.fps);
}

// The number of frames n with from + floor(n * 1000 / fps) < to.
int64_t frame_count(const Options &o)
{
    // Casting to int64_t before subtracting keeps a span near the int32 range from overflowing.
    return frames_before(static_cast<int64_t>(o.to) - o.from, o.fps);  // to > from
}

namespace {

// Picks the largest unit the count reaches: GB with one decimal from 2^30 bytes, MB from 2^20,
// else kB; e.g. 3000000 bytes is 2.86 MiB, printed "3 MB".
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

}  // namespace

std::string y4m_header(const Options &o)
{
    // Standard YUV4MPEG2 tags: the scaled size, fps:1 as the rate, progressive frames, square
    // pixels and a grey-only (mono) colour space.
    return "YUV4MPEG2 W" + std::to_string(SCREEN_WIDTH * o.scale) + " H" + std::to_string(SCREEN_HEIGHT * o.scale) +
           " F" + std::to_string(o.fps) + ":1 Ip A1:1 Cmono\n";
}

long long wav_bytes(const Options &o)
{
    // A 44-byte header, then 4 bytes per sample for the span's duration at AUDIO_RATE, then 8
    // more; multiplying before dividing by 1000 keeps spans shorter than a second from rounding to
    // nothing.
    return 44 + (static_cast<long long>(o.to) - o.from) * AUDIO_RATE / 1000 * 4 + 8;
}

void check_plan(const Options &o, const Plan &plan, const char *what)
{
    std::fprintf(stderr, "quillmoss-capture: %lld frames (%.1f s of show at %d fps, %d..%d ms), %s%s\n",
                 static_cast<long long>(plan.frames), (static_cast<double>(o.to) - o.from) / 1000.0, o.fps, o.from,
                 o.to, what, plan.bytes > 0 ? (", about " + human_bytes(plan.bytes)).c_str() : "");
    // Streams and outputs with no path skip the room check.
    if (plan.where.empty() || is_stream_output(plan.where))
        return;
    const long long free = free_bytes_at(plan.where);
    // A negative result means the free space is unknown, so the check is skipped rather than
    // failing.
    if (free >= 0 && plan.bytes > free)
        fatal("not enough room: the capture needs about " + human_bytes(plan.bytes) + " and " + plan.where +
              " has " + human_bytes(free) + " free; capture a shorter stretch (--from, --to), fewer frames "
              "(--fps) or a smaller --scale");
}

int interrupted_exit(int64_t done, int64_t total)
{
    std::fprintf(stderr, "\nquillmoss-capture: interrupted after %lld of %lld frames; nothing half-written is left\n",
                 static_cast<long long>(done), static_cast<long long>(total));
    // 130 is the shell's convention for a run ended by SIGINT (128 + 2).
    return 130;
}
