// The page's display: each frame goes to a 160 x 128 canvas as RGBA through
// the palette; the page scales the canvas up by whole numbers with crisp
// pixels. The quit keys reach the show through web_quit_key, which the
// page calls on "m" or ",".
#include <emscripten.h>

#include "platform/display.h"
#include "platform/web/page.h"

namespace {

uint8_t rgba[FRAME_SIZE * 4];
bool quit_pressed;

}  // namespace

EM_JS(void, page_note, (const char *text), { Module.page.note(UTF8ToString(text)); });
EM_JS(void, show_rgba, (const uint8_t *pixels, int bytes), { Module.page.showFrame(HEAPU8.subarray(pixels, pixels + bytes)); });

void page_show_frame(const uint8_t *pixels)
{
    show_rgba(pixels, FRAME_SIZE * 4);
}
EM_JS(void, page_ended, (), { Module.page.ended(); });
EM_JS(void, page_clock, (int32_t elapsed_ms), { Module.page.clock(elapsed_ms); });

// The page fits the picture to its window itself: the options are the
// desktop's. Every pixel is opaque: the alpha bytes are set once.
int init_display(const DisplayOptions &)
{
    for (int i = 0; i < FRAME_SIZE; i++)
        rgba[4 * i + 3] = 255;
    return 0;
}

void present_frame(const Frame *frame)
{
    for (int i = 0; i < FRAME_SIZE; i++) {
        const uint8_t level = GREY_LEVELS[frame->pixels[i] & 3];
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = level;
    }
    page_show_frame(rgba);
}

int quit_requested()
{
    const bool pressed = quit_pressed;
    quit_pressed = false;
    return pressed;
}

void shutdown_display()
{
    page_ended();
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_quit_key()
{
    quit_pressed = true;
}
