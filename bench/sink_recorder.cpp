// sink_recorder: records what a PulseAudio sink plays (its monitor), and
// when, so that the sound can be set against the wall clock to within a few
// milliseconds.
//
//   sink_recorder SINK OUT.raw OUT.times
//
// Writes 44100 Hz s16le stereo to OUT.raw until SIGINT or SIGTERM, and to
// OUT.times a line per read: the frames recorded so far and the wall-clock
// time (seconds since the epoch) at which the read returned. A sink plays a
// frame before its monitor hands it on, so each line bounds when the frames
// before it were played; the reads come every 10 ms, which is also the
// latency the recording asks of the sink (as a desktop's sound card plays).
// av_offset takes the tightest bound near each moment it looks at: a read
// that woke late only makes its bound looser, and a sink whose clock runs
// slow (a null sink on a busy machine) parts from the wall clock only
// slowly.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stop;

double now_s()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: sink_recorder SINK OUT.raw OUT.times\n");
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = [](int) { stop = 1; };
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const pa_sample_spec format = {PA_SAMPLE_S16LE, 44100, 2};
    pa_buffer_attr attr = {};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = 44100 * 4 / 100;  // 10 ms a read
    int err = 0;
    const std::string monitor = std::string(argv[1]) + ".monitor";
    pa_simple *s = pa_simple_new(nullptr, "sink_recorder", PA_STREAM_RECORD, monitor.c_str(), "monitor",
                                 &format, nullptr, &attr, &err);
    if (!s) {
        std::fprintf(stderr, "sink_recorder: %s\n", pa_strerror(err));
        return 1;
    }
    FILE *out = std::fopen(argv[2], "wb");
    FILE *times = std::fopen(argv[3], "w");
    if (!out || !times) {
        std::perror(out ? argv[3] : argv[2]);
        return 1;
    }
    std::vector<char> block(attr.fragsize);
    long long frames = 0;
    while (!stop) {
        if (pa_simple_read(s, block.data(), block.size(), &err) < 0)
            break;
        const double read_at = now_s();
        std::fwrite(block.data(), 1, block.size(), out);
        frames += static_cast<long long>(block.size() / 4);
        std::fprintf(times, "%lld %.6f\n", frames, read_at);
        std::fflush(times);
    }
    pa_simple_free(s);
    const bool written = std::fclose(out) == 0 && std::fclose(times) == 0;
    if (!written)
        std::perror("sink_recorder");
    return written ? 0 : 1;
}
