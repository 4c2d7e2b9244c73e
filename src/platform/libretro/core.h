// What the pieces of the libretro core share (core.cpp, the entry points the
// frontend calls; display.cpp and music.cpp, the show's display and music
// behind platform/display.h and platform/music.h).
//
// The core's clock counts frames, not time: frame n shows the show at
// frame_time_ms(n, CORE_FPS) (core/timeline.h), exactly as the capture tool
// draws frame n at --fps 60, and hands over the capture tool's --audio
// samples n * 44100 / 60 up to (n + 1) * 44100 / 60 with it. Everything a
// frame shows and plays follows from its number alone (the trails' ring is
// replayed to it), so pausing, stepping, fast-forward, rewind, run-ahead and
// netplay are exact, and a save state is little more than that number.
#pragma once
#include <libretro.h>

#include <cstdint>

constexpr int CORE_FPS = 60;
constexpr int CORE_AUDIO_RATE = 44100;
// Sample frames of 16-bit stereo handed over with each frame (44100 / 60).
constexpr int CORE_SAMPLES_PER_FRAME = CORE_AUDIO_RATE / CORE_FPS;
static_assert(CORE_SAMPLES_PER_FRAME * CORE_FPS == CORE_AUDIO_RATE);

// The frame being drawn (core.cpp).
int64_t core_frame();

// The frontend's input and log, as it gave them (core.cpp).
extern retro_input_poll_t core_input_poll;
extern retro_input_state_t core_input_state;
void core_warning(const char *text);

// The picture last presented, in the frontend's XRGB8888 (display.cpp).
const uint32_t *core_picture();

// The song's end as the capture tool counts it: the first frame whose time
// lies past the song's length; -1 when there is no song (music.cpp).
int64_t core_song_end_frame();

// The CORE_SAMPLES_PER_FRAME sample frames (left, right) of frame n into
// out: the song as rendered, silence past it (music.cpp).
void core_sound(int64_t n, int16_t *out);

// The soundtrack, carried inside the core (a file the build writes).
extern const unsigned char EMBEDDED_SONG[];
extern const long EMBEDDED_SONG_SIZE;
