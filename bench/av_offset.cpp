// av_offset: how far the sound that reached a PulseAudio sink lags the
// picture, along the whole show, from a recording of the sink's monitor and
// a reference render of the song.
//
//   av_offset REC.raw REC_START REF.wav FIRST_FRAME
//
// REC.raw is what `parec` recorded (44100 Hz, s16le, stereo), started at
// REC_START (seconds since the epoch); REF.wav is the song rendered from its
// start (44100 Hz 16-bit stereo, 44-byte header); FIRST_FRAME is when the
// show presented its first frame, the clock's zero. Both signals become
// loudness envelopes at 1 ms; every 5 s of the song, a 3 s stretch of the
// reference is matched against the recording around the place it should be
// heard. Prints, per stretch, the offset (sound after picture, ms) and the
// match's correlation; then the mean offset and the drift (last - first).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int WINDOW_MS = 3000;
constexpr int SEARCH_MS = 1500;

std::vector<float> envelope(const char *path, long skip_bytes)
{
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        std::exit(1);
    }
    std::fseek(f, skip_bytes, SEEK_SET);
    std::vector<float> env;
    std::vector<short> block(RATE / 1000 * 2);
    size_t got;
    while ((got = std::fread(block.data(), sizeof(short), block.size(), f)) == block.size()) {
        double sum = 0;
        for (short s : block)
            sum += std::abs(static_cast<int>(s));
        env.push_back(static_cast<float>(sum / block.size()));
    }
    std::fclose(f);
    return env;
}

// Pearson correlation of ref[r0, r0+n) and rec[c0, c0+n).
double correlation(const std::vector<float> &ref, long r0, const std::vector<float> &rec, long c0, long n)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (long i = 0; i < n; i++) {
        const double a = ref[r0 + i], b = rec[c0 + i];
        sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
    }
    const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    if (va <= 0 || vb <= 0)
        return 0;
    return (sab - sa * sb / n) / std::sqrt(va * vb);
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: av_offset REC.raw REC_START REF.wav FIRST_FRAME\n");
        return 2;
    }
    const std::vector<float> rec = envelope(argv[1], 0);
    const std::vector<float> ref = envelope(argv[3], 44);
    // Where the song's time 0 should sit in the recording, in ms.
    const long zero = std::lround((std::atof(argv[4]) - std::atof(argv[2])) * 1000);

    std::printf("| song time (s) | sound after picture (ms) | correlation |\n|---|---|---|\n");
    double first = 0, last = 0, total = 0;
    int count = 0;
    // Only stretches whose whole search range was recorded.
    for (long t = 2000; t + WINDOW_MS < static_cast<long>(ref.size()) &&
                        zero + t + SEARCH_MS + WINDOW_MS <= static_cast<long>(rec.size());
         t += 5000) {
        long best_lag = 0;
        double best = -2;
        for (long lag = -SEARCH_MS; lag <= SEARCH_MS; lag++) {
            const long c0 = zero + t + lag;
            if (c0 < 0)
                continue;
            const double r = correlation(ref, t, rec, c0, WINDOW_MS);
            if (r > best)
                best = r, best_lag = lag;
        }
        std::printf("| %.0f | %ld | %.2f |\n", t / 1000.0, best_lag, best);
        if (count == 0)
            first = best_lag;
        last = best_lag;
        total += best_lag;
        count++;
    }
    if (count)
        std::printf("\nmean offset %.0f ms, drift %+.0f ms over %d stretches\n", total / count, last - first, count);
    return 0;
}
