#include "platform/show.h"

#include "core/timeline.h"
#include "platform/display.h"

bool show_open(MusicState *music, const DisplayOptions &display, const SoundOutput &sound)
{
    static bool scenes_built;
    if (!scenes_built)
        run_scene_inits();
    scenes_built = true;
    if (init_display(display) != 0)
        return false;
    music_setup(music, sound);
    return true;
}

void show_close(MusicState *music)
{
    shutdown_display();
    music_shutdown(music);
}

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
