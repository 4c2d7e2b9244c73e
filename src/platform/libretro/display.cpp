// The core's display: a presented frame becomes the picture handed to the
// frontend, in XRGB8888 (RGB565 cannot hold the four greys exactly); the
// quit keys are the RetroPad's Start and "m" or "," on a keyboard.
#include "platform/display.h"
#include "platform/libretro/core.h"

namespace {

uint32_t picture[FRAME_SIZE];
// Byte v as the frontend's pixel: GREY_LEVELS[v & 3] in red, green and blue.
uint32_t colours[256];

}  // namespace

int init_display(const DisplayOptions &)
{
    for (int v = 0; v < 256; v++)
        colours[v] = uint32_t{GREY_LEVELS[v & 3]} * 0x010101u;
    return 0;
}

void present_frame(const Frame *frame)
{
    for (int i = 0; i < FRAME_SIZE; i++)
        picture[i] = colours[frame->pixels[i]];
}

const uint32_t *core_picture()
{
    return picture;
}

// Read as held keys once a frame, through the frontend's polling rather than
// its keyboard callback: a frontend records and replays polled input for
// run-ahead and netplay, so the end comes on the same frame in every replay.
int quit_requested()
{
    core_input_poll();
    return core_input_state(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START) != 0 ||
           core_input_state(0, RETRO_DEVICE_KEYBOARD, 0, RETROK_m) != 0 ||
           core_input_state(0, RETRO_DEVICE_KEYBOARD, 0, RETROK_COMMA) != 0;
}

void shutdown_display() {}
