// Quillmoss: nine procedural effects on a fixed timeline, with music.
//
// Start-up: loading line, the scene init steps, the window, the music (set
// up on a thread of the music module, the keys read while it is); then one
// loop: sleep 1 ms, read the clock, draw the current scene, poll the quit
// keys, look whether the song still plays (the same thread feeds the
// sound). The show ends when the song ends or on "m" / ",".
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>

#include "core/timeline.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/options.h"
#include "platform/show.h"

int main(int argc, char *argv[])
{
    desktop_open_console();
    // Options only make the picture bigger; bad ones end here, before any window.
    const DisplayOptions options = parse_options(argc, argv);

    std::printf("*** Loading... ***\n");
    std::fflush(stdout);
    MusicState music;
    if (!show_open(&music, options, desktop_sound_output())) {
        // No screen surface exists, so no frame can be shown: stop here and
        // let the caller see the failure.
        return 1;
    }

    // The quit keys work from the moment the window is open, whatever the
    // sound output does: a sound server that does not answer could hold the
    // setting up for minutes, and the show waits for it only so long.
    while (!music_ready(&music)) {
        usleep(1000);
        if (quit_requested()) {
            show_close(&music);
            return 0;
        }
    }
    music_start(&music);

    timeval start_time;
    gettimeofday(&start_time, nullptr);
    bool running = true;
    while (running) {
        usleep(1000);
        timeval now;
        gettimeofday(&now, nullptr);
        const int32_t elapsed_ms =
            elapsed_ms_from(static_cast<int64_t>(now.tv_sec) - start_time.tv_sec,
                            static_cast<int64_t>(now.tv_usec) - start_time.tv_usec);
        running = show_pass(elapsed_ms, &music);
    }

    show_close(&music);
    return 0;
}
