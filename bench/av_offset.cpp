// av_offset: how far the sound that reached a PulseAudio sink lags the
// picture, from a recording of the sink's monitor and a reference render of
// the song.
//
//   av_offset REC.raw REC.times REF.wav FIRST_FRAME [SONG_MS ...]
//
// REC.raw and REC.times are sink_recorder's (44100 Hz, s16le, stereo; the
// frames recorded by each read and when it returned); REF.wav is the song
// rendered from its start (44100 Hz 16-bit stereo, 44-byte header);
// FIRST_FRAME is when the show presented its first frame, the clock's zero,
// so that song time t is shown at FIRST_FRAME + t. Both signals become
// loudness envelopes at 1 ms; at each SONG_MS (by default every 5 s from
// 2 s), the 3 s of the reference around it (the first 3 s near the start)
// are matched against the recording around the place they should be heard,
// and the matched place is dated by the recorder's reads just after it. A
// stretch around a change in the music (a scene's first note) matches in
// one place only; one inside a repeating bar can match a beat away. Prints, per stretch, the
// offset (sound after picture, ms) and the match's correlation; then the
// mean offset and the drift (last - first). Exits 1 when a stretch cannot
// be matched (not recorded, or nothing heard there).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int WINDOW_MS = 3000;
constexpr int SEARCH_MS = 1500;
// Only reads this soon after a frame date it: further on, a sink whose
// clock runs slow has parted from the wall clock.
constexpr double DATING_S = 0.5;

struct Read {
    long long frames;  // recorded by then
    double at;         // wall clock, s
};

std::vector<Read> reads_of(const char *path)
{
    FILE *f = std::fopen(path, "r");
    if (!f) {
        std::perror(path);
        std::exit(1);
    }
    std::vector<Read> reads;
    Read r;
    while (std::fscanf(f, "%lld %lf", &r.frames, &r.at) == 2)
        reads.push_back(r);
    std::fclose(f);
    return reads;
}

// When the recorded frame was played: the tightest bound the reads soon
// after it give (NAN when none does).
double played_at(const std::vector<Read> &reads, double frame)
{
    double best = NAN;
    for (const Read &r : reads) {
        const double after = (r.frames - frame) / RATE;
        if (after < 0 || after > DATING_S)
            continue;
        const double at = r.at - after;
        if (!(at >= best))
            best = at;
    }
    return best;
}

// The recorded frame played at wall time `at`, as the read just after it
// tells (-1 when the recording does not reach it).
double frame_played_at(const std::vector<Read> &reads, double at)
{
    for (const Read &r : reads)
        if (r.at >= at)
            return r.frames - (r.at - at) * RATE;
    return -1;
}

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
    if (argc < 5) {
        std::fprintf(stderr, "usage: av_offset REC.raw REC.times REF.wav FIRST_FRAME [SONG_MS ...]\n");
        return 2;
    }
    const std::vector<float> rec = envelope(argv[1], 0);
    const std::vector<Read> reads = reads_of(argv[2]);
    const std::vector<float> ref = envelope(argv[3], 44);
    const double first_frame = std::atof(argv[4]);
    std::vector<long> starts;
    for (int i = 5; i < argc; i++)
        starts.push_back(std::atol(argv[i]));
    if (starts.empty())
        for (long t = 2000; t + WINDOW_MS < static_cast<long>(ref.size()); t += 5000)
            starts.push_back(t);

    std::printf("| song time (s) | sound after picture (ms) | correlation |\n|---|---|---|\n");
    double first = 0, last = 0, total = 0;
    int count = 0, unmatched = 0;
    for (const long t : starts) {
        // The stretch of the reference, and where its start would be in the
        // recording, heard with the picture (ms).
        const long from = t < WINDOW_MS / 2 ? 0 : t - WINDOW_MS / 2;
        const double frame = frame_played_at(reads, first_frame + from / 1000.0);
        const long expected = frame < 0 ? -1 : std::lround(frame * 1000 / RATE);
        if (from + WINDOW_MS > static_cast<long>(ref.size()) || expected < 0 ||
            expected + SEARCH_MS + WINDOW_MS > static_cast<long>(rec.size())) {
            std::printf("| %.2f | not recorded | |\n", t / 1000.0);
            unmatched++;
            continue;
        }
        long best_lag = 0;
        double best = -2;
        for (long lag = -SEARCH_MS; lag <= SEARCH_MS; lag++) {
            const long c0 = expected + lag;
            if (c0 < 0)
                continue;
            const double r = correlation(ref, from, rec, c0, WINDOW_MS);
            if (r > best)
                best = r, best_lag = lag;
        }
        const double heard = played_at(reads, static_cast<double>(expected + best_lag) * RATE / 1000);
        if (best <= 0 || std::isnan(heard)) {
            std::printf("| %.2f | nothing heard | %.2f |\n", t / 1000.0, best);
            unmatched++;
            continue;
        }
        const long offset = std::lround((heard - first_frame) * 1000) - from;
        std::printf("| %.2f | %ld | %.2f |\n", t / 1000.0, offset, best);
        if (count == 0)
            first = offset;
        last = offset;
        total += offset;
        count++;
    }
    if (count)
        std::printf("\nmean offset %.0f ms, drift %+.0f ms over %d stretches\n", total / count, last - first, count);
    return unmatched ? 1 : 0;
}
