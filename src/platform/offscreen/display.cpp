// A display without a screen: present_frame keeps a copy of the frame.
#include <cstring>

#include "platform/display.h"
#include "platform/offscreen/offscreen.h"

namespace {

Frame last_frame;
int64_t present_count;

}  // namespace

int init_display(const DisplayOptions &)
{
    return 0;
}

void present_frame(const Frame *frame)
{
    std::memcpy(last_frame.pixels, frame->pixels, FRAME_SIZE);
    present_count++;
}

// Nothing to press offscreen.
int quit_requested()
{
    return 0;
}

void shutdown_display() {}

const Frame *offscreen_last_frame()
{
    return &last_frame;
}

int64_t offscreen_present_count()
{
    return present_count;
}

