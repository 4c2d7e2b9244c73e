/* A libretro frontend of the tests' own: loads a core (dlopen, or
 * LoadLibrary on Windows), starts it without content and follows a script
 * given on the command line, with no window and no sound device.
 *
 *   retro_frontend CORE STEP...
 *
 *   run N       N passes of retro_run (fewer when the core asks to shut down)
 *   end         passes until the core asks to shut down (at most 100000)
 *   hold KEY    KEY held during the next pass: start (RetroPad), m, comma
 *   save FILE   retro_serialize into FILE
 *   load FILE   retro_unserialize from FILE; "refused FILE" when it says no
 *   y4m FILE    from now on the pictures go to FILE, as a YUV4MPEG2 stream
 *               of greys like quillmoss-capture --y4m's (60 fps, scale 1)
 *   pcm FILE    from now on the sound goes to FILE (16-bit stereo, raw)
 *   rand        from now on rand() and srand() are called between passes,
 *               as a frontend of its own may
 *   reset       retro_reset
 *
 * Each picture must be 160 x 128 of the four greys in XRGB8888, and each
 * pass must hand over a picture, or none once the core asked to stop; at the
 * end one line tells what came: "passes P pictures N repeated R shutdown S"
 * (S: the pass that asked to shut down, -1 none). Exits 1 on anything a
 * frontend would not accept, 2 on a bad script.
 */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "libretro.h"

#ifdef _WIN32
#include <windows.h>
#define open_library(path) ((void *)LoadLibraryA(path))
#define find_symbol(lib, name) ((void *)GetProcAddress((HMODULE)(lib), name))
#else
#include <dlfcn.h>
#define open_library(path) dlopen(path, RTLD_NOW | RTLD_LOCAL)
#define find_symbol(lib, name) dlsym(lib, name)
#endif

#define WIDTH 160
#define HEIGHT 128

static struct {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)(void);
    void (*deinit)(void);
    unsigned (*api_version)(void);
    void (*get_system_info)(struct retro_system_info *);
    void (*get_system_av_info)(struct retro_system_av_info *);
    bool (*load_game)(const struct retro_game_info *);
    void (*unload_game)(void);
    void (*run)(void);
    void (*reset)(void);
    size_t (*serialize_size)(void);
    bool (*serialize)(void *, size_t);
    bool (*unserialize)(const void *, size_t);
} core;

static int pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
static int no_game;
static int start_described;
static long pass, shutdown_pass = -1, pictures, repeated;
static int pictures_this_pass;
static FILE *y4m, *pcm;
static const char *held;

static void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("retro_frontend: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

static void core_log(enum retro_log_level level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "core log %d: ", (int)level);
    vfprintf(stderr, format, args);
    va_end(args);
}

static bool environment(unsigned cmd, void *data)
{
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        pixel_format = *(const enum retro_pixel_format *)data;
        return pixel_format == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        no_game = *(const bool *)data;
        return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        ((struct retro_log_callback *)data)->log = core_log;
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
        const struct retro_input_descriptor *d = data;
        for (; d->description; d++)
            if (d->device == RETRO_DEVICE_JOYPAD && d->id == RETRO_DEVICE_ID_JOYPAD_START)
                start_described = 1;
        return true;
    }
    case RETRO_ENVIRONMENT_SHUTDOWN:
        if (shutdown_pass < 0)
            shutdown_pass = pass;
        return true;
    default:
        return false;
    }
}

static void video_refresh(const void *data, unsigned width, unsigned height, size_t pitch)
{
    static const uint8_t greys[4] = {255, 192, 128, 0};
    uint8_t row[WIDTH];
    if (++pictures_this_pass > 1)
        fail("pass %ld handed over %d pictures", pass, pictures_this_pass);
    if (!data) {
        repeated++;
        return;
    }
    if (pixel_format != RETRO_PIXEL_FORMAT_XRGB8888 || width != WIDTH || height != HEIGHT || pitch < WIDTH * 4)
        fail("pass %ld: a %ux%u picture (pitch %zu, format %d)", pass, width, height, pitch, pixel_format);
    pictures++;
    if (y4m && fputs("FRAME\n", y4m) < 0)
        fail("cannot write the pictures");
    for (unsigned y = 0; y < HEIGHT; y++) {
        const uint32_t *p = (const uint32_t *)((const uint8_t *)data + y * pitch);
        for (unsigned x = 0; x < WIDTH; x++) {
            const uint32_t c = p[x] & 0xFFFFFFu;
            int k = 0;
            while (k < 4 && c != greys[k] * 0x010101u)
                k++;
            if (k == 4)
                fail("pass %ld: pixel (%u, %u) is %06x, not one of the four greys", pass, x, y, (unsigned)c);
            row[x] = greys[k];
        }
        if (y4m && fwrite(row, 1, WIDTH, y4m) != WIDTH)
            fail("cannot write the pictures");
    }
}

static void audio_sample(int16_t left, int16_t right)
{
    (void)left;
    (void)right;
    fail("pass %ld: the core handed over a single sample", pass);
}

static size_t audio_batch(const int16_t *data, size_t frames)
{
    if (pcm && fwrite(data, 4, frames, pcm) != frames)
        fail("cannot write the sound");
    return frames;
}

static void input_poll(void) {}

static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id)
{
    if (!held || port != 0 || index != 0)
        return 0;
    if (device == RETRO_DEVICE_JOYPAD && id == RETRO_DEVICE_ID_JOYPAD_START && !strcmp(held, "start"))
        return 1;
    if (device == RETRO_DEVICE_KEYBOARD && ((id == RETROK_m && !strcmp(held, "m")) ||
                                            (id == RETROK_COMMA && !strcmp(held, "comma"))))
        return 1;
    return 0;
}

static void one_pass(int with_rand)
{
    pictures_this_pass = 0;
    core.run();
    if (pictures_this_pass != 1)
        fail("pass %ld handed over no picture", pass);
    held = NULL;
    pass++;
    if (with_rand) {
        /* What a frontend of its own might do between frames. */
        srand((unsigned)pass * 7919u);
        for (int i = 0; i < 100; i++)
            (void)rand();
    }
}

static FILE *open_output(FILE *old, const char *path)
{
    if (old)
        fclose(old);
    FILE *f = fopen(path, "wb");
    if (!f)
        fail("cannot write %s", path);
    return f;
}

#define LOAD(field, name)                                        \
    do {                                                         \
        *(void **)(&core.field) = find_symbol(library, name);    \
        if (!core.field)                                         \
            fail("%s has no %s", argv[1], name);                 \
    } while (0)

int main(int argc, char *argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: retro_frontend CORE STEP...\n");
        return 2;
    }
    void *library = open_library(argv[1]);
    if (!library)
        fail("cannot load %s", argv[1]);
    LOAD(set_environment, "retro_set_environment");
    LOAD(set_video_refresh, "retro_set_video_refresh");
    LOAD(set_audio_sample, "retro_set_audio_sample");
    LOAD(set_audio_sample_batch, "retro_set_audio_sample_batch");
    LOAD(set_input_poll, "retro_set_input_poll");
    LOAD(set_input_state, "retro_set_input_state");
    LOAD(init, "retro_init");
    LOAD(deinit, "retro_deinit");
    LOAD(api_version, "retro_api_version");
    LOAD(get_system_info, "retro_get_system_info");
    LOAD(get_system_av_info, "retro_get_system_av_info");
    LOAD(load_game, "retro_load_game");
    LOAD(unload_game, "retro_unload_game");
    LOAD(run, "retro_run");
    LOAD(reset, "retro_reset");
    LOAD(serialize_size, "retro_serialize_size");
    LOAD(serialize, "retro_serialize");
    LOAD(unserialize, "retro_unserialize");

    if (core.api_version() != RETRO_API_VERSION)
        fail("API version %u", core.api_version());
    /* The order every frontend keeps. */
    core.set_environment(environment);
    core.set_video_refresh(video_refresh);
    core.set_audio_sample(audio_sample);
    core.set_audio_sample_batch(audio_batch);
    core.set_input_poll(input_poll);
    core.set_input_state(input_state);
    core.init();
    struct retro_system_info info;
    core.get_system_info(&info);
    if (!no_game)
        fail("the core does not say it runs without content");
    if (!core.load_game(NULL))
        fail("retro_load_game(NULL) failed");
    struct retro_system_av_info av;
    core.get_system_av_info(&av);
    if (av.geometry.base_width != WIDTH || av.geometry.base_height != HEIGHT || av.timing.fps != 60.0 ||
        av.timing.sample_rate != 44100.0)
        fail("%ux%u at %g fps, %g Hz", av.geometry.base_width, av.geometry.base_height, av.timing.fps,
             av.timing.sample_rate);
    if (!start_described)
        fail("no input descriptor for Start");

    int with_rand = 0;
    const size_t state_size = core.serialize_size();
    for (int i = 2; i < argc; i++) {
        const char *step = argv[i];
        const char *arg = i + 1 < argc ? argv[i + 1] : NULL;
        if (!strcmp(step, "rand")) {
            with_rand = 1;
        } else if (!strcmp(step, "reset")) {
            core.reset();
        } else if (!strcmp(step, "end") || !strcmp(step, "run")) {
            long n = 100000;
            if (!strcmp(step, "run")) {
                if (!arg)
                    fail("run needs a count");
                n = strtol(arg, NULL, 10);
                i++;
            }
            for (long k = 0; k < n && shutdown_pass < 0; k++)
                one_pass(with_rand);
            if (!strcmp(step, "end") && shutdown_pass < 0)
                fail("the core never asked to shut down");
        } else if (!arg) {
            fprintf(stderr, "retro_frontend: %s needs an argument\n", step);
            return 2;
        } else if (!strcmp(step, "hold")) {
            held = arg;
            i++;
        } else if (!strcmp(step, "y4m")) {
            y4m = open_output(y4m, arg);
            fputs("YUV4MPEG2 W160 H128 F60:1 Ip A1:1 Cmono\n", y4m);
            i++;
        } else if (!strcmp(step, "pcm")) {
            pcm = open_output(pcm, arg);
            i++;
        } else if (!strcmp(step, "save") || !strcmp(step, "load")) {
            void *state = calloc(1, state_size + 1);
            size_t size = state_size;
            if (!strcmp(step, "save")) {
                if (!core.serialize(state, state_size))
                    fail("retro_serialize failed at pass %ld", pass);
                FILE *f = open_output(NULL, arg);
                if (fwrite(state, 1, state_size, f) != state_size || fclose(f) != 0)
                    fail("cannot write %s", arg);
            } else {
                /* The file's own size, whatever it is: the core must tell. */
                FILE *f = fopen(arg, "rb");
                if (!f)
                    fail("cannot read %s", arg);
                fseek(f, 0, SEEK_END);
                size = (size_t)ftell(f);
                rewind(f);
                free(state);
                state = calloc(1, size + 1);
                if (fread(state, 1, size, f) != size)
                    fail("cannot read %s", arg);
                fclose(f);
                if (!core.unserialize(state, size))
                    printf("refused %s\n", arg);
            }
            free(state);
            i++;
        } else {
            fprintf(stderr, "retro_frontend: unknown step %s\n", step);
            return 2;
        }
    }
    if (y4m && fclose(y4m) != 0)
        fail("cannot write the pictures");
    if (pcm && fclose(pcm) != 0)
        fail("cannot write the sound");
    core.unload_game();
    core.deinit();
    printf("passes %ld pictures %ld repeated %ld shutdown %ld\n", pass, pictures, repeated, shutdown_pass);
    return 0;
}
