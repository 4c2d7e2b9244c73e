#include "platform/music.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop/desktop.h"
#include "song/mixer.h"

namespace {

// The feeder keeps the song at most this far ahead of the wall clock, so an
// output that stops taking sound (a sound server that died) does not let the
// song race to its end: it goes on silently at its own speed.
constexpr int MUSIC_LEAD_MS = 50;
// And at most this far behind it: an output that held the feeder up longer
// (a sound server starting a stream, a busy machine) has the song skip
// ahead to the clock, as the page's output does.
constexpr int MUSIC_BEHIND_MS = 30;
constexpr int MUSIC_STOP_WAIT_MS = 400;
constexpr int MUSIC_SETUP_WAIT_MS = 2000;
constexpr int MUSIC_STUCK_MS = 500;

using Clock = std::chrono::steady_clock;

// How often the feeder looks at the song when the output does not hold it.
constexpr auto FEED_INTERVAL = std::chrono::milliseconds(2);

int64_t ms_since(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// What the frame loop's thread and the music thread share. The flags and
// times under `lock`; `active` and the feeder's progress as atomics, since
// the frame loop reads them every pass.
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool set_up = false;    // init and load are over, whatever came of them
    bool given_up = false;  // the show stopped waiting for them
    bool start = false;     // the song is to start
    bool stop = false;      // the show is ending
    bool finished = false;  // the music thread has made its last libmikmod call
    int sound_ready = 0;
    MODULE *module = nullptr;
    std::string warning;  // what to tell the user, if the setting up failed
    Clock::time_point started;
};

// The music thread runs detached: the process may end from anywhere (Xlib
// ends it when the display goes away) while the thread waits or is inside
// the output, and a joinable std::thread left at exit would abort it. The
// shutdown waits for `finished` instead of joining, and what the thread
// waits on is never destroyed (a condition variable destroyed under a waiter
// at exit would hang it).
Shared &shared = *new Shared;
bool music_thread_started;
Clock::time_point setup_began;
std::atomic<int> active{1};
// The song's length (ms, -1 unknown), and where the feeder last got to:
// the wall time (ms since the start) at which its latest MikMod_Update call
// began, whether it is inside one, and the song's position then.
std::atomic<int64_t> song_length{-1};
std::atomic<int64_t> update_began_ms{0};
std::atomic<bool> in_update{false};
std::atomic<int64_t> song_at_update_ms{0};

// The song's position in ms. libmikmod counts it in 1/1024 s in the module
// record, which the player updates with the library lock held.
int64_t song_ms(MODULE *module)
{
    MikMod_Lock();
    const int64_t units = module->sngtime;
    MikMod_Unlock();
    return units * 1000 / 1024;
}

void set_up(const SoundOutput &output)
{
    MikMod_RegisterAllDrivers();
    song_mixer_setup();

    int ready = 0;
    if (output.alias) {
        md_device = static_cast<UWORD>(MikMod_DriverFromAlias(output.alias));
        ready = md_device != 0 && MikMod_Init(output.parameters) == 0;
    }
    if (!ready) {
        md_device = 0;
        ready = MikMod_Init("") == 0;
    }
    MODULE *module = nullptr;
    std::string warning;
    if (!ready) {
        // Loading after a failed init crashes inside libmikmod: never try.
        warning = std::string("Could not initialize sound (") + MikMod_strerror(MikMod_errno) + ")";
    } else {
        const char *why = "";
        const std::string song = desktop_song_path();
        module = load_module_file(song.c_str(), &why);
        if (!module)
            warning = std::string("Could not load module (") + why + ")";
        else
            song_length.store(measure_song_ms(load_module_file(song.c_str(), &why)));
    }
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.sound_ready = ready;
    shared.module = module;
    shared.warning = warning;
    shared.set_up = true;
    shared.changed.notify_all();
}

// Keeps the output fed until the song ends or the show stops.
void feed(MODULE *module, Clock::time_point start)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(shared.lock);
            if (shared.stop)
                return;
        }
        const int64_t wall_ms = ms_since(start);
        // An output that stopped taking sound returns at once and would let
        // the song run ahead: it waits for the clock. One that held the
        // feeder up (a sound server starting its stream, a busy machine)
        // left the song behind the picture: what it missed is dropped.
        int64_t position = song_ms(module);
        if (position < wall_ms - MUSIC_BEHIND_MS) {
            drop_song_ms(wall_ms - position);
            position = song_ms(module);
        }
        if (position <= wall_ms + MUSIC_LEAD_MS) {
            song_at_update_ms.store(position, std::memory_order_relaxed);
            update_began_ms.store(wall_ms, std::memory_order_relaxed);
            in_update.store(true, std::memory_order_release);
            MikMod_Update();
            in_update.store(false, std::memory_order_release);
        }
        if (!Player_Active()) {
            active.store(0, std::memory_order_release);
            return;
        }
        std::this_thread::sleep_for(FEED_INTERVAL);
    }
}

// The music thread: every libmikmod call from MikMod_Init to MikMod_Exit.
void run(SoundOutput output)
{
    set_up(output);
    MODULE *module = nullptr;
    Clock::time_point start;
    {
        std::unique_lock<std::mutex> hold(shared.lock);
        shared.changed.wait(hold, [] { return shared.start || shared.stop; });
        if (shared.start && !shared.stop && !shared.given_up && shared.sound_ready && shared.module) {
            module = shared.module;
            start = shared.started;
        }
    }
    if (module) {
        Player_Start(module);
        feed(module, start);
    }
    {
        std::unique_lock<std::mutex> hold(shared.lock);
        shared.changed.wait(hold, [] { return shared.stop; });
    }
    if (shared.module) {
        Player_Stop();
        Player_Free(shared.module);
    }
    if (shared.sound_ready)
        MikMod_Exit();
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.finished = true;
    shared.changed.notify_all();
}

}  // namespace

void music_setup(MusicState *music, const SoundOutput &output)
{
    setup_began = Clock::now();
    *music = MusicState{};
    std::thread(run, output).detach();
    music_thread_started = true;
}

bool music_ready(MusicState *music)
{
    std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.given_up)
        return true;
    if (shared.set_up) {
        music->sound_ready = shared.sound_ready;
        music->module = shared.module;
        if (!shared.warning.empty())
            desktop_warning(shared.warning);
        shared.warning.clear();
        return true;
    }
    if (ms_since(setup_began) < MUSIC_SETUP_WAIT_MS)
        return false;
    // A sound server that does not answer: the show goes on without it.
    shared.given_up = true;
    desktop_warning("Could not initialize sound (the sound output did not answer within " +
                    std::to_string(MUSIC_SETUP_WAIT_MS) + " ms)");
    return true;
}

void music_start(MusicState *)
{
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.start = true;
    shared.started = Clock::now();
    shared.changed.notify_all();
}

int music_playing(const MusicState *music)
{
    if (!music->sound_ready || !music->module)
        return 1;
    if (!active.load(std::memory_order_acquire))
        return 0;
    // Held inside the output: the song goes on silently from where it was.
    const int64_t length = song_length.load();
    if (length >= 0 && in_update.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> hold(shared.lock);
        const int64_t now = ms_since(shared.started), began = update_began_ms.load(std::memory_order_relaxed);
        if (now - began >= MUSIC_STUCK_MS && now >= began + length - song_at_update_ms.load(std::memory_order_relaxed))
            return 0;
    }
    return 1;
}

void music_shutdown(MusicState *)
{
    if (!music_thread_started)
        return;
    std::unique_lock<std::mutex> hold(shared.lock);
    shared.stop = true;
    shared.changed.notify_all();
    if (!shared.changed.wait_for(hold, std::chrono::milliseconds(MUSIC_STOP_WAIT_MS),
                                 [] { return shared.finished; })) {
        // Stuck inside the output, holding libmikmod's lock.
        std::fprintf(stderr, "Warning: The sound output does not answer; leaving it as it is\n");
    }
}
