// sink_recorder: records what a PulseAudio sink plays (its monitor) and
// says when the recording's first sample was played, so that the sound can
// be set against the wall clock to the millisecond.
//
//   sink_recorder SINK OUT.raw
//
// Writes 44100 Hz s16le stereo to OUT.raw until SIGINT or SIGTERM, then
// prints the wall-clock time (seconds since the epoch) of sample 0. After
// every read, the newest sample was played `latency` ago; sample 0 was
// played (samples so far) / 44100 s before that. The smallest of these
// estimates is kept: a late wake-up only makes an estimate larger.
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: sink_recorder SINK OUT.raw\n");
        return 2;
    }
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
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
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::vector<char> block(attr.fragsize);
    double frames = 0, first = 1e300;
    while (!stop) {
        if (pa_simple_read(s, block.data(), block.size(), &err) < 0)
            break;
        const double read_at = now_s();
        std::fwrite(block.data(), 1, block.size(), out);
        frames += block.size() / 4;
        const pa_usec_t latency = pa_simple_get_latency(s, &err);
        const double start = read_at - latency / 1e6 - frames / 44100;
        if (start < first)
            first = start;
    }
    std::fclose(out);
    pa_simple_free(s);
    std::printf("%.4f\n", first);
    return 0;
}
