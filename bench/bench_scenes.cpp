// quillmoss-bench: the cost of every scene's draw step and init step, with
// the offscreen display, beside a plain 20480-byte frame copy as the floor.
// `make bench` runs it and prints the table (bench/report.sh).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "gfx/frame.h"
#include "gfx/scale.h"
#include "scenes/scenes.h"
#include "core/timeline.h"

namespace {

// One draw step, at 64 times spread evenly over [first, last].
void BM_draw(benchmark::State &state, void (*draw)(int32_t), int32_t first, int32_t last)
{
    static bool ready = false;
    if (!ready)
        run_scene_inits();
    ready = true;
    int64_t k = 0;
    for (auto _ : state) {
        draw(static_cast<int32_t>(first + (last - first) * (k & 63) / 63));
        benchmark::ClobberMemory();
        k++;
    }
}

// The init steps build tables and text bitmaps; the bitmaps of repeated runs
// are kept (the show never frees them), so the runs are few.
void BM_init(benchmark::State &state, void (*init)())
{
    for (auto _ : state) {
        init();
        benchmark::ClobberMemory();
    }
}

// Every scene's two steps, from the timeline; the credits over their text.
const bool registered = [] {
    for (const TimelineRow &r : Timeline) {
        const int32_t last = r.last_ms - r.start_ms;
        benchmark::RegisterBenchmark((std::string("BM_draw/") + r.name).c_str(), BM_draw, r.draw, 0, last);
    }
    for (const TimelineRow &r : Timeline)
        benchmark::RegisterBenchmark((std::string("BM_init/") + r.name).c_str(), BM_init, r.init)->Iterations(30);
    benchmark::RegisterBenchmark("BM_init/all_nine", BM_init, run_scene_inits)->Iterations(30);
    return true;
}();

// The floor: what presenting a frame costs at the least.
void BM_copy_frame(benchmark::State &state)
{
    static Frame a, b;
    uint8_t *src = a.pixels, *dst = b.pixels;
    for (auto _ : state) {
        benchmark::DoNotOptimize(src);
        benchmark::DoNotOptimize(dst);
        std::memcpy(dst, src, FRAME_SIZE);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_frame);

// The scaled hand-over of --scale K: the frame blown up into a window-sized
// surface, K x K bytes a pixel.
void BM_scale_frame(benchmark::State &state)
{
    const int k = static_cast<int>(state.range(0));
    static Frame frame;
    static uint8_t surface[FRAME_SIZE * 8 * 8];
    for (auto _ : state) {
        scale_frame(&frame, surface, SCREEN_WIDTH * k, k);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scale_frame)->Arg(1)->Arg(4)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
