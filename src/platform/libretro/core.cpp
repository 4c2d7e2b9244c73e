// Quillmoss as a libretro core: the show for RetroArch and the other
// frontends, on the handhelds, consoles and TV boxes that run them. It takes
// no content (the song is inside), shows 160 x 128 pixels in XRGB8888 at 60
// frames a second and plays 44100 Hz stereo.
//
// The frontend drives it: retro_load_game runs the show's start-up (the
// scene init steps, the display, the music); each retro_run is one pass of
// the show's loop (platform/show.h) for the next frame, whose picture and
// sound are then handed over; the end (a quit key, the song over) is a
// shutdown request. See core.h for the clock and why states are exact.
#include <cstdio>
#include <cstring>

#include "core/timeline.h"
#include "platform/libretro/core.h"
#include "platform/show.h"

#ifndef QUILLMOSS_VERSION
#define QUILLMOSS_VERSION "unknown"
#endif

retro_input_poll_t core_input_poll;
retro_input_state_t core_input_state;

namespace {

retro_environment_t environment;
retro_video_refresh_t video;
retro_audio_sample_batch_t audio;
retro_log_printf_t log_printf;

MusicState music;
bool loaded;
int64_t frame;
bool ended;  // the show asked to be shut down; frames after it repeat the last

// A save state: 48 bytes, little-endian whatever the machine, so that a
// state moves between machines (netplay, a handheld and a desktop):
//   0  "QUILLMOS"         8  format version (u32)   12  the show's version (16 bytes, 0-padded)
//   28 0 (u32)            32  frame (u64)           40  0 (u32)   44  FNV-1a of bytes 0..43 (u32)
constexpr size_t STATE_SIZE = 48;
constexpr uint32_t STATE_FORMAT = 1;
constexpr char STATE_MAGIC[8] = {'Q', 'U', 'I', 'L', 'L', 'M', 'O', 'S'};

void put_u32(uint8_t *at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_u32(const uint8_t *at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

uint32_t fnv1a(const uint8_t *bytes, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void write_state(uint8_t *s, int64_t n)
{
    std::memset(s, 0, STATE_SIZE);
    std::memcpy(s, STATE_MAGIC, sizeof STATE_MAGIC);
    put_u32(s + 8, STATE_FORMAT);
    std::strncpy(reinterpret_cast<char *>(s + 12), QUILLMOSS_VERSION, 15);
    put_u32(s + 32, static_cast<uint32_t>(n));
    put_u32(s + 36, static_cast<uint32_t>(static_cast<uint64_t>(n) >> 32));
    put_u32(s + 44, fnv1a(s, 44));
}

// The last frame a state may name: the song's end (the next pass ends the
// show); without a song, the last whose time fits the show's 32-bit clock.
int64_t last_frame()
{
    const int64_t end = core_song_end_frame();
    return end >= 0 ? end : frames_before(INT32_MAX, CORE_FPS) - 1;
}

// The frame a state holds, or -1 when it is not one of this version's or
// names a frame the show never reaches.
int64_t read_state(const uint8_t *s, size_t size)
{
    uint8_t expected[STATE_SIZE];
    write_state(expected, 0);
    if (size != STATE_SIZE || std::memcmp(s, expected, 32) != 0 || get_u32(s + 40) != 0 ||
        get_u32(s + 44) != fnv1a(s, 44))
        return -1;
    const uint64_t n = get_u32(s + 32) | uint64_t{get_u32(s + 36)} << 32;
    return n <= static_cast<uint64_t>(last_frame()) ? static_cast<int64_t>(n) : -1;
}

// Goes to frame n: the clock, and what the draw steps carry over.
void go_to(int64_t n)
{
    frame = n;
    ended = false;
    timeline_replay(n, CORE_FPS);
}

void hand_over_sound()
{
    int16_t samples[2 * CORE_SAMPLES_PER_FRAME];
    core_sound(frame, samples);
    size_t done = 0;
    while (done < CORE_SAMPLES_PER_FRAME) {
        const size_t taken = audio(samples + 2 * done, CORE_SAMPLES_PER_FRAME - done);
        if (taken == 0)
            break;
        done += taken;
    }
}

}  // namespace

int64_t core_frame()
{
    return frame;
}

void core_warning(const char *text)
{
    if (log_printf)
        log_printf(RETRO_LOG_WARN, "Quillmoss: %s\n", text);
    else
        std::fprintf(stderr, "Quillmoss: %s\n", text);
}

RETRO_API unsigned retro_api_version(void)
{
    return RETRO_API_VERSION;
}

RETRO_API void retro_set_environment(retro_environment_t cb)
{
    environment = cb;
    bool no_game = true;
    cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    retro_log_callback logging{};
    log_printf = cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb)
{
    video = cb;
}

RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}

RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb)
{
    audio = cb;
}

RETRO_API void retro_set_input_poll(retro_input_poll_t cb)
{
    core_input_poll = cb;
}

RETRO_API void retro_set_input_state(retro_input_state_t cb)
{
    core_input_state = cb;
}

RETRO_API void retro_init(void) {}

RETRO_API void retro_deinit(void) {}

RETRO_API void retro_get_system_info(retro_system_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->library_name = "Quillmoss";
    info->library_version = QUILLMOSS_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = info->geometry.max_width = SCREEN_WIDTH;
    info->geometry.base_height = info->geometry.max_height = SCREEN_HEIGHT;
    info->geometry.aspect_ratio = static_cast<float>(SCREEN_WIDTH) / SCREEN_HEIGHT;  // square pixels
    info->timing.fps = CORE_FPS;
    info->timing.sample_rate = CORE_AUDIO_RATE;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info *)
{
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        core_warning("the frontend cannot show XRGB8888 pictures");
        return false;
    }
    static const retro_input_descriptor keys[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "End the show"},
        {0, 0, 0, 0, nullptr},
    };
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor *>(keys));

    show_open(&music);
    music_start(&music);
    go_to(0);
    loaded = true;
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info *, size_t)
{
    return false;
}

RETRO_API void retro_unload_game(void)
{
    if (!loaded)
        return;
    show_close(&music);
    loaded = false;
}

RETRO_API void retro_reset(void)
{
    go_to(0);
}

RETRO_API void retro_run(void)
{
    if (ended || !loaded) {
        video(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint32_t));
        return;
    }
    // One pass of the show's loop: the frame drawn, the keys read, the song asked.
    if (!show_pass(static_cast<int32_t>(frame_time_ms(frame, CORE_FPS)), &music)) {
        // A quit key, or the first frame past the song: nothing more is shown.
        ended = true;
        video(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint32_t));
        environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
        return;
    }
    video(core_picture(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint32_t));
    hand_over_sound();
    frame++;
}

RETRO_API size_t retro_serialize_size(void)
{
    return STATE_SIZE;
}

RETRO_API bool retro_serialize(void *data, size_t size)
{
    if (!loaded || size < STATE_SIZE)
        return false;
    write_state(static_cast<uint8_t *>(data), frame);
    return true;
}

RETRO_API bool retro_unserialize(const void *data, size_t size)
{
    if (!loaded || !data)
        return false;
    const int64_t n = read_state(static_cast<const uint8_t *>(data), size);
    if (n < 0)
        return false;
    go_to(n);
    return true;
}

RETRO_API void retro_cheat_reset(void) {}

RETRO_API void retro_cheat_set(unsigned, bool, const char *) {}

RETRO_API unsigned retro_get_region(void)
{
    return RETRO_REGION_NTSC;
}

RETRO_API void *retro_get_memory_data(unsigned)
{
    return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned)
{
    return 0;
}
