// draw_steps: every scene's draw step timed with nothing but the standard
// clock, so that the same file runs natively and as WebAssembly in a browser
// (bench/web_bench.py runs both in one go and prints the ratios). Each scene
// is drawn at 1024 times spread over its stretch, in batches of 1024 draws
// (a browser's clock ticks in 0.1 ms steps); a line per scene gives the
// median of 15 batches, in nanoseconds per draw:
//   draw NAME NANOSECONDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "scenes/scenes.h"
#include "shell/timeline.h"

int main()
{
    using Clock = std::chrono::steady_clock;
    constexpr int BATCHES = 15, PER_BATCH = 1024;
    run_scene_inits();
    for (const TimelineRow &r : Timeline) {
        const int32_t last = &r == &Timeline[TIMELINE_ROWS - 1] ? CREDITS_SHOWN_MS - 1 : r.last_ms - r.start_ms;
        std::vector<double> batches;
        for (int b = 0; b < BATCHES; b++) {
            const auto t0 = Clock::now();
            for (int k = 0; k < PER_BATCH; k++)
                r.draw(static_cast<int32_t>(int64_t{last} * k / (PER_BATCH - 1)));
            batches.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / PER_BATCH);
        }
        std::nth_element(batches.begin(), batches.begin() + BATCHES / 2, batches.end());
        std::printf("draw %s %.0f\n", r.name, batches[BATCHES / 2]);
    }
    return 0;
}
