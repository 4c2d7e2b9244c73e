// Quillmoss: procedural effects on a fixed timeline, with music.
//
// Start-up: loading line, the scene init steps, the window, the music (set
// up on a thread of the music module, the keys read while it is); then one
// loop: sleep 1 ms, read the steady clock, draw the current scene, poll the quit
// keys, look whether the song still plays (the same thread feeds the
// sound). The show ends when the song ends or on "m" / ",".
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "core/timeline.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/options.h"
#include "platform/show.h"

namespace {

struct SteadyTime {
    int64_t sec, usec;
};

SteadyTime steady_now()
{
    using namespace std::chrono;
    const auto since = steady_clock::now().time_since_epoch();
    const auto sec = duration_cast<seconds>(since);
    return {sec.count(), duration_cast<microseconds>(since - sec).count()};
}

}  // namespace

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

    // The show's time is the time that has passed since it began: the
    // steady clock, the one the music's feeder keeps pace with, never the
    // wall clock, which the system may step (NTP setting a Raspberry Pi's
    // clock after boot, a laptop after a suspend, a user). It is read as
    // whole seconds and microseconds, and elapsed_ms_from takes their two
    // differences, as the show has always counted.
    const SteadyTime start_time = steady_now();
    bool running = true;
    while (running) {
        usleep(1000);
        const SteadyTime now = steady_now();
        const int32_t elapsed_ms = elapsed_ms_from(now.sec - start_time.sec, now.usec - start_time.usec);
        running = show_pass(elapsed_ms, &music);
    }

    show_close(&music);
    return 0;
}
