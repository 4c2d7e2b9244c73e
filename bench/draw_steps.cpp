// draw_steps: every scene's draw step timed with nothing but the standard
// clock, so that the same file runs natively and as WebAssembly in a browser
// (bench/web_bench.mjs runs both in one go and prints the ratios). Each scene
// is drawn at 1024 times spread over its stretch, 32 times over in each
// batch (Firefox's clock ticks in whole milliseconds here, so a batch must
// last many of them); a line per scene gives the fastest of 21 batches, the
// one the rest of a shared machine (and a browser's own threads) disturbed
// least, in nanoseconds per draw:
//   draw NAME NANOSECONDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "scenes/scenes.h"
#include "core/timeline.h"

int main()
{
    using Clock = std::chrono::steady_clock;
    constexpr int BATCHES = 21, PER_BATCH = 1024, SWEEPS = 32;
    run_scene_inits();
    for (const TimelineRow &r : Timeline) {
        const int32_t last = r.last_ms - r.start_ms;
        std::vector<double> batches;
        for (int b = 0; b < BATCHES; b++) {
            const auto t0 = Clock::now();
            for (int sweep = 0; sweep < SWEEPS; sweep++)
                for (int k = 0; k < PER_BATCH; k++)
                    r.draw(static_cast<int32_t>(int64_t{last} * k / (PER_BATCH - 1)));
            batches.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                              (PER_BATCH * SWEEPS));
        }
        std::printf("draw %s %.0f\n", r.name, *std::min_element(batches.begin(), batches.end()));
    }
    return 0;
}
