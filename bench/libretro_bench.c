/* What the libretro core costs a frontend: retro_load_game once; retro_run
 * for every frame of the show (median, 99th percentile and worst, with the
 * worst frame's number); retro_serialize and retro_unserialize at the worst
 * frame for a state, the trails' last (whose ring a load replays), and at
 * frame 0; and the process's resident memory before the core is loaded,
 * after loading and at the end (peak).
 *
 *   libretro_bench CORE [ROUNDS]      (ROUNDS: repeats of each state call, 200)
 *
 * The frontend's callbacks do nothing, so what is timed is the core.
 */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "libretro.h"

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* VmRSS or VmHWM of this process, in MB. */
static double memory_mb(const char *field)
{
    char line[256];
    double kb = -1;
    FILE *f = fopen("/proc/self/status", "r");
    while (f && fgets(line, sizeof line, f))
        if (!strncmp(line, field, strlen(field)))
            kb = atof(line + strlen(field) + 1);
    if (f)
        fclose(f);
    return kb / 1024;
}

static int shutdown_asked;
static bool environment(unsigned cmd, void *data)
{
    if (cmd == RETRO_ENVIRONMENT_SET_PIXEL_FORMAT)
        return *(const enum retro_pixel_format *)data == RETRO_PIXEL_FORMAT_XRGB8888;
    if (cmd == RETRO_ENVIRONMENT_SHUTDOWN)
        shutdown_asked = 1;
    return cmd == RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME || cmd == RETRO_ENVIRONMENT_SHUTDOWN ||
           cmd == RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS;
}
static void video(const void *d, unsigned w, unsigned h, size_t p) { (void)d; (void)w; (void)h; (void)p; }
static void sample(int16_t l, int16_t r) { (void)l; (void)r; }
static size_t batch(const int16_t *d, size_t n) { (void)d; return n; }
static void poll(void) {}
static int16_t state(unsigned p, unsigned d, unsigned i, unsigned id) { (void)p; (void)d; (void)i; (void)id; return 0; }

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

/* A pointer to the core's retro_NAME, of the type libretro.h declares. */
#define SYMBOL(name) __typeof__(&retro_##name) core_##name = (__typeof__(&retro_##name))dlsym(core, "retro_" #name)

int main(int argc, char *argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: libretro_bench CORE [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? atoi(argv[2]) : 200;
    const double rss_before = memory_mb("VmRSS:");
    void *core = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!core) {
        fprintf(stderr, "libretro_bench: %s\n", dlerror());
        return 1;
    }
    SYMBOL(set_environment);
    SYMBOL(set_video_refresh);
    SYMBOL(set_audio_sample);
    SYMBOL(set_audio_sample_batch);
    SYMBOL(set_input_poll);
    SYMBOL(set_input_state);
    SYMBOL(init);
    SYMBOL(load_game);
    SYMBOL(run);
    SYMBOL(serialize_size);
    SYMBOL(serialize);
    SYMBOL(unserialize);
    core_set_environment(environment);
    core_set_video_refresh(video);
    core_set_audio_sample(sample);
    core_set_audio_sample_batch(batch);
    core_set_input_poll(poll);
    core_set_input_state(state);
    core_init();
    double t0 = now_ms();
    if (!core_load_game(NULL)) {
        fprintf(stderr, "libretro_bench: retro_load_game failed\n");
        return 1;
    }
    const double load_ms = now_ms() - t0;
    const double rss_loaded = memory_mb("VmRSS:");

    const size_t size = core_serialize_size();
    enum { MAX_FRAMES = 20000 };
    static double run_ms[MAX_FRAMES], sorted[MAX_FRAMES];
    static unsigned char states[MAX_FRAMES][64];
    int frames = 0;
    while (frames < MAX_FRAMES) {
        if (size <= sizeof states[0])
            core_serialize(states[frames], size);
        t0 = now_ms();
        core_run();
        run_ms[frames] = now_ms() - t0;
        if (shutdown_asked)
            break;
        frames++;
    }
    int worst = 0;
    for (int n = 0; n < frames; n++) {
        sorted[n] = run_ms[n];
        if (run_ms[n] > run_ms[worst])
            worst = n;
    }
    qsort(sorted, (size_t)frames, sizeof sorted[0], compare);
    printf("retro_load_game: %.1f ms\n", load_ms);
    printf("retro_run over %d frames: median %.4f ms, 99th percentile %.4f ms, worst %.4f ms (frame %d)\n", frames,
           sorted[frames / 2], sorted[frames * 99 / 100], sorted[frames - 1], worst);

    /* The states: the worst frame's, the trails' last (the longest replay:
     * every frame of the scene) and frame 0's. The trails end at 92039 ms. */
    const int trails_last = (int)((92039LL * 60) / 1000);
    const int at[3] = {worst, trails_last, 0};
    const char *what[3] = {"the worst frame", "the trails' last frame", "frame 0"};
    unsigned char *buffer = malloc(size);
    for (int k = 0; k < 3; k++) {
        double best_save = 1e9, worst_save = 0, best_load = 1e9, worst_load = 0;
        for (int r = 0; r < rounds; r++) {
            t0 = now_ms();
            core_unserialize(states[at[k]], size);
            const double load = now_ms() - t0;
            t0 = now_ms();
            core_serialize(buffer, size);
            const double save = now_ms() - t0;
            best_load = load < best_load ? load : best_load;
            worst_load = load > worst_load ? load : worst_load;
            best_save = save < best_save ? save : best_save;
            worst_save = save > worst_save ? save : worst_save;
        }
        printf("state at %s (%d), %zu bytes: retro_serialize %.4f..%.4f ms, retro_unserialize %.4f..%.4f ms\n",
               what[k], at[k], size, best_save, worst_save, best_load, worst_load);
    }
    printf("resident memory: %.1f MB before the core, %.1f MB loaded, %.1f MB at the most\n", rss_before, rss_loaded,
           memory_mb("VmHWM:"));
    free(buffer);
    return 0;
}
