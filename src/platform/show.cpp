#include "platform/show.h"

#include "core/timeline.h"
#include "platform/display.h"

bool show_pass(int32_t elapsed_ms, const MusicState *music)
{
    timeline_draw(elapsed_ms);
    int running = 1;
    if (quit_requested())
        running = 0;
    // Asked even after a key: the music's end is noticed the same way either way.
    running = running & music_playing(music);
    return running != 0;
}
