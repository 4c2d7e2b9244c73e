#include "shell/music.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How often the feeder looks at the song when the output does not hold it.
constexpr auto FEED_INTERVAL = std::chrono::milliseconds(2);

// The feeder's state. `active` is written by the feeder only; `stop` by the
// frame loop's thread only; `finished` under `finish_lock`.
std::thread feeder;
std::atomic<int> active{1};
std::atomic<bool> stop{false};
std::mutex finish_lock;
std::condition_variable finish_signal;
bool finished;

bool playing(const MusicState *music)
{
    return music->sound_ready && music->module;
}

// The song's position in ms. libmikmod counts it in 1/1024 s in the module
// record, which the player updates with the library lock held.
int64_t song_ms(MODULE *module)
{
    MikMod_Lock();
    const int64_t units = module->sngtime;
    MikMod_Unlock();
    return units * 1000 / 1024;
}

void feed(MODULE *module, Clock::time_point start)
{
    while (!stop.load(std::memory_order_relaxed)) {
        const auto wall_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // An output that blocks keeps the song behind the clock by itself;
        // one that stopped taking sound returns at once and would run ahead.
        if (song_ms(module) <= wall_ms + MUSIC_LEAD_MS)
            MikMod_Update();
        if (!Player_Active()) {
            active.store(0, std::memory_order_release);
            break;
        }
        std::this_thread::sleep_for(FEED_INTERVAL);
    }
    std::lock_guard<std::mutex> hold(finish_lock);
    finished = true;
    finish_signal.notify_all();
}

}  // namespace

void music_setup(MusicState *music, const SoundOutput &output)
{
    MikMod_RegisterAllDrivers();
    MikMod_RegisterAllLoaders();
    md_mode |= DMODE_SOFT_MUSIC;
    md_mixfreq = 22100;

    music->sound_ready = 0;
    if (output.alias) {
        md_device = static_cast<UWORD>(MikMod_DriverFromAlias(output.alias));
        music->sound_ready = md_device != 0 && MikMod_Init(output.parameters) == 0;
    }
    if (!music->sound_ready) {
        md_device = 0;
        music->sound_ready = MikMod_Init("") == 0;
    }
    music->module = nullptr;
    if (!music->sound_ready) {
        // Loading after a failed init crashes inside libmikmod: never try.
        std::fprintf(stderr, "Warning: Could not initialize sound (%s)\n",
                     MikMod_strerror(MikMod_errno));
        return;
    }
    const char *why = "";
    music->module = load_module_file(MODULE_PATH, &why);
    if (!music->module)
        std::fprintf(stderr, "Warning: Could not load module (%s)\n", why);
}

void music_start(MusicState *music)
{
    if (!playing(music))
        return;
    Player_Start(music->module);
    feeder = std::thread(feed, music->module, Clock::now());
}

int music_playing(const MusicState *music)
{
    if (!playing(music))
        return 1;
    return active.load(std::memory_order_acquire);
}

void music_shutdown(MusicState *music)
{
    if (feeder.joinable()) {
        stop.store(true, std::memory_order_relaxed);
        std::unique_lock<std::mutex> hold(finish_lock);
        if (!finish_signal.wait_for(hold, std::chrono::milliseconds(MUSIC_STOP_WAIT_MS),
                                    [] { return finished; })) {
            // Stuck inside the output's write, holding libmikmod's lock.
            std::fprintf(stderr, "Warning: The sound output does not answer; leaving it as it is\n");
            feeder.detach();
            return;
        }
        hold.unlock();
        feeder.join();
    }
    if (playing(music)) {
        Player_Stop();
        Player_Free(music->module);
    }
    MikMod_Exit();
}
