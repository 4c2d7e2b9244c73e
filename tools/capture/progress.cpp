// The progress line.
#include <chrono>
#include <cstdio>

#include "capture.h"
#include "system.h"

namespace {

double seconds_now()
{
    // A steady clock, so rates and time left stay sane if the wall clock is adjusted.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Progress::Progress(int64_t total) : total_(total), started_(seconds_now()), tty_(stderr_is_terminal()) {}

void Progress::update(int64_t done, bool last)
{
    const double now = seconds_now();
    // Redraws at most every 0.1 s on a terminal and every 5 s into a log; the last update always
    // shows.
    if (!last && now - shown_ < (tty_ ? 0.1 : 5.0))
        return;
    shown_ = now;
    const double elapsed = now - started_;
    const double fps = elapsed > 0 ? done / elapsed : 0;
    const double left = fps > 0 ? (total_ - done) / fps : 0;
    // An empty run shows as 100 %.
    const int pct = total_ ? static_cast<int>(done * 100 / total_) : 100;
    if (tty_) {
        constexpr int BAR = 30;
        // For example 15 of 60 frames gives 15 * 30 / 60 = 7 marks; the %.*s widths then print 7
        // '#' and 23 '.' from the fixed strings.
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
