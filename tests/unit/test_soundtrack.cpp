// The built soundtrack against the show's timeline, read back from the
// module file: every scene starts with a pattern, the song ends after the
// credits on its home chord, the birds call when their beaks open
// (data/beak_pattern.inc and the dot scene's rule: step = floor(t * BEAK_STEPS
// / BEAK_CYCLE_MS) mod BEAK_STEPS, for scene time t from 15340). Rendered through libmikmod as
// the show sets it up (22100 Hz, no interpolation): what is made at the
// mixer's rate is played at it, the two sides are as loud as each other in
// every half of every section, the birds' calls come out without images,
// and, a channel at a time, no note ends with a click. And a stretch the
// desktop's feeder drops is one the song moves on by, as though played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <fstream>
#include <iterator>
#include <sstream>

#include "mikmod_nos.h"
#include "modfile.h"
#include "core/timeline.h"
#include "scenes/dots.h"

namespace {

const uint8_t BEAK_PATTERN[BEAK_STEPS] = {
#include "data/beak_pattern.inc"
};

constexpr int DOTS_ROW = 6;             // the dot scene in the timeline
constexpr int BASS_CHANNEL = 1, CHORDS_CHANNEL = 2, LEAD_CHANNEL = 3;
constexpr int32_t BIRDS_FROM_MS = 15340;  // scene time of the birds' half
constexpr int32_t BIRDS_TO_MS = 30680;

Module load()
{
    std::ifstream in(SOUNDTRACK_PATH, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Module m;
    EXPECT_TRUE(read_mod(bytes, &m)) << SOUNDTRACK_PATH;
    return m;
}

// The numbers of the samples whose name starts with `name`.
std::vector<int> samples_named(const Module &m, const char *name)
{
    std::vector<int> out;
    for (size_t i = 0; i < m.samples.size(); i++)
        if (m.samples[i].name.rfind(name, 0) == 0)
            out.push_back(static_cast<int>(i) + 1);
    return out;
}

int sample_named(const Module &m, const char *name)
{
    const std::vector<int> all = samples_named(m, name);
    return all.empty() ? 0 : all[0];
}

bool beak_open_at(double scene_ms)
{
    const int64_t step = static_cast<int64_t>(std::floor(scene_ms)) * BEAK_STEPS / BEAK_CYCLE_MS;
    return BEAK_PATTERN[step % BEAK_STEPS] != 0;
}

struct Onset {
    double ms;  // in show time
    int period;
    int sample;
};

// Every start of the samples `ids`, with its note delay (EDx).
std::vector<Onset> onsets(const Module &m, const ModTiming &t, const std::vector<int> &ids)
{
    std::vector<Onset> out;
    for (size_t k = 0; k < m.orders.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell &c = m.patterns[m.orders[k]].cells[r][ch];
                if (std::find(ids.begin(), ids.end(), c.sample) == ids.end() || !c.period)
                    continue;
                // A tick is 20 ms at 125 BPM.
                out.push_back({t.row_ms[k][r] + note_delay(c) * 20.0, c.period, c.sample});
            }
    return out;
}

TEST(Soundtrack, EveryScenePatternStartsWithItsScene)
{
    const Module m = load();
    const ModTiming t = mod_timing(m);
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        bool found = false;
        for (const auto &rows : t.row_ms)
            found = found || rows[0] == Timeline[row].start_ms;
        EXPECT_TRUE(found) << "no pattern starts with scene " << row + 1 << " at " << Timeline[row].start_ms << " ms";
    }
    EXPECT_GT(t.end_ms, SHOW_END_MS) << "the song ends before the credits have gone";
    EXPECT_LE(t.end_ms, SHOW_END_MS + 530) << "the song rings on long after the credits";
    for (const ModPattern &p : m.patterns)
        for (const auto &row : p.cells)
            for (const ModCell &c : row)
                EXPECT_TRUE(c.effect != 0xB && c.effect != 0xD) << "a jump or a break moves the song off its clock";
}

TEST(Soundtrack, BirdsCallWhenTheirBeaksOpen)
{
    const Module m = load();
    const ModTiming t = mod_timing(m);
    const std::vector<int> birds = samples_named(m, "bird");
    ASSERT_FALSE(birds.empty());
    const double scene = Timeline[DOTS_ROW].start_ms;
    const std::vector<Onset> calls = onsets(m, t, birds);

    // The openings: steps whose beaks are open after a shut step.
    std::vector<std::pair<double, double>> open;  // scene times [opens, shuts)
    for (int32_t ms = BIRDS_FROM_MS; ms < BIRDS_TO_MS; ms++) {
        const bool now = beak_open_at(ms), before = beak_open_at(ms - 1);
        if (now && !before)
            open.push_back({static_cast<double>(ms), BIRDS_TO_MS});
        if (!now && before && !open.empty())
            open.back().second = ms;
    }
    ASSERT_EQ(open.size(), 32u);

    double covered = 0, total = 0;
    for (const auto &[opens, shuts] : open) {
        bool heard = false;
        for (const Onset &c : calls)
            heard = heard || std::abs(c.ms - scene - opens) <= 25;
        EXPECT_TRUE(heard) << "no call within 25 ms of the opening at scene time " << opens;
        // How much of the opening a call sounds in.
        for (double ms = opens; ms < shuts; ms += 1) {
            bool sounding = false;
            for (const Onset &c : calls) {
                const ModSample &s = m.samples[c.sample - 1];
                const double length = s.data.size() / play_rate(s, c.period) * 1000;
                sounding = sounding || (ms + scene >= c.ms && ms + scene < c.ms + length);
            }
            covered += sounding;
        }
        total += shuts - opens;
    }
    for (const Onset &c : calls) {
        EXPECT_GE(c.ms - scene, BIRDS_FROM_MS);
        EXPECT_TRUE(beak_open_at(c.ms - scene)) << "a call starts while the beaks are shut, at scene time "
                                                << c.ms - scene;
    }
    EXPECT_GE(covered / total, 0.6) << "calls sound for " << covered << " of " << total << " ms of open beaks";
    RecordProperty("bird_coverage_percent", static_cast<int>(100 * covered / total));
}

// The call's pitch, from its zero crossings in 10 ms windows where it is
// loud, in every call as it is played: a bird's range, and below the
// sample's own Nyquist limit.
TEST(Soundtrack, BirdCallIsAWhistleInABirdsRange)
{
    const Module m = load();
    for (const Onset &c : onsets(m, mod_timing(m), samples_named(m, "bird"))) {
        const ModSample &s = m.samples[c.sample - 1];
        const double rate = play_rate(s, c.period);
        const int window = static_cast<int>(rate / 100);
        int peak = 0;
        for (int8_t v : s.data)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        for (size_t at = 0; at + window <= s.data.size(); at += window) {
            int crossings = 0, loud = 0;
            for (int i = 1; i < window; i++) {
                crossings += (s.data[at + i - 1] < 0) != (s.data[at + i] < 0);
                loud = std::max(loud, std::abs(static_cast<int>(s.data[at + i])));
            }
            if (loud < peak / 2)
                continue;
            const double hz = crossings / 2.0 / (window / rate);
            EXPECT_GE(hz, 900) << s.name << " at sample " << at;
            EXPECT_LE(hz, 2600) << s.name << " at sample " << at;
            EXPECT_LT(hz, rate / 2);
        }
    }
}

TEST(Soundtrack, NothingIsCutDead)
{
    const Module m = load();
    for (size_t k = 0; k < m.patterns.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell &c = m.patterns[k].cells[r][ch];
                EXPECT_FALSE(c.effect == 0xC && c.param == 0) << "a volume cut in pattern " << k << " row " << r;
                EXPECT_FALSE(c.effect == 0xE && (c.param >> 4) == 0xC) << "a note cut in pattern " << k;
            }
    // One-shots end at zero, so that their end is silent.
    for (const ModSample &s : m.samples) {
        if (!s.data.empty() && s.loop_length == 0) {
            EXPECT_LE(std::abs(static_cast<int>(s.data.back())), 1) << s.name;
        }
    }
}

// The song's last notes: the home chord, A minor (its loop holds the
// partials of A, C, E and the octave, 10 : 12 : 15 : 20, as its strongest),
// over A in the bass and in the lead.
TEST(Soundtrack, EndsOnItsHomeChord)
{
    const Module m = load();
    const int home = sample_named(m, "home chord");
    ASSERT_NE(home, 0);
    const ModSample &chord = m.samples[home - 1];
    ASSERT_EQ(static_cast<size_t>(chord.loop_length), chord.data.size());
    std::vector<std::pair<double, int>> bins;  // power, partial
    const size_t n = chord.data.size();
    for (int k = 1; k < 64; k++) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; i++) {
            re += chord.data[i] * std::cos(2 * std::numbers::pi * k * i / n);
            im += chord.data[i] * std::sin(2 * std::numbers::pi * k * i / n);
        }
        bins.push_back({re * re + im * im, k});
    }
    std::sort(bins.rbegin(), bins.rend());
    std::vector<int> strongest = {bins[0].second, bins[1].second, bins[2].second, bins[3].second};
    std::sort(strongest.begin(), strongest.end());
    EXPECT_EQ(strongest, (std::vector<int>{10, 12, 15, 20})) << "the home chord is not A minor";

    // The last note struck on each pitched channel.
    const int lead = sample_named(m, "lead"), bass = sample_named(m, "bass");
    ModCell last[MOD_CHANNELS];
    for (int order : m.orders)
        for (const auto &row : m.patterns[order].cells)
            for (int ch = 0; ch < MOD_CHANNELS; ch++)
                if (row[ch].period)
                    last[ch] = row[ch];
    auto is_a = [](int period) {
        for (int i = 0; i < 36; i++)
            if (note_period(i) == period)
                return i % 12 == 9;
        return false;
    };
    // A glide (no sample number) plays on the sample before it.
    auto ends_on_a = [&](int ch, int sample) {
        return (last[ch].sample == sample || (last[ch].sample == 0 && last[ch].effect == 0x3)) &&
               is_a(last[ch].period);
    };
    EXPECT_EQ(last[CHORDS_CHANNEL].sample, home) << "the last chord struck is not the home chord";
    EXPECT_TRUE(ends_on_a(BASS_CHANNEL, bass)) << "the bass does not end on A";
    EXPECT_TRUE(ends_on_a(LEAD_CHANNEL, lead)) << "the lead does not end on A";
}

// No instrument is clipped: a synthesised wave that went past full scale
// would have been flattened at the 8-bit limit.
TEST(Soundtrack, NoSampleIsClipped)
{
    for (const ModSample &s : load().samples)
        for (size_t i = 0; i < s.data.size(); i++)
            ASSERT_LT(std::abs(static_cast<int>(s.data[i])), 127) << s.name << " at byte " << i;
}

// The song mixed by libmikmod as the show sets it up, a tick at a time: one
// channel alone (the others muted) or all of them. At 125 BPM a tick is
// 20 ms, 442 frames at 22100 Hz, and the player changes notes and volumes
// only between ticks.
constexpr int TICK_FRAMES = 442;
constexpr int FULL_SCALE = 32768;
constexpr int MAX_STEP = FULL_SCALE / 50;  // 0.02 of full scale
constexpr int ALL_CHANNELS = -1;

struct Track {
    std::vector<int16_t> stereo;  // left, right, left, ...
    std::vector<int> out;         // the louder side of each frame
    std::vector<int> volume;      // the channel's voice's, each tick
    std::vector<unsigned> rate;   // the rate it steps through its sample at, each tick
};

Track render(int channel, long ticks)
{
    static bool started = false;
    if (!started)
        start_mikmod_without_sound(), started = true;
    MODULE *song = Player_Load(SOUNDTRACK_PATH, 64, 0);
    EXPECT_NE(song, nullptr) << MikMod_strerror(MikMod_errno);
    Track t;
    if (!song)
        return t;
    std::srand(1);  // vibrato's random waveform, were it used
    Player_Start(song);
    for (int ch = 0; ch < MOD_CHANNELS; ch++)
        if (channel != ALL_CHANNELS && ch != channel)
            Player_Mute(ch);
    std::vector<int16_t> tick(2 * TICK_FRAMES);
    for (long k = 0; k < ticks; k++) {
        VC_WriteBytes(reinterpret_cast<SBYTE *>(tick.data()), sizeof(tick[0]) * tick.size());
        if (channel != ALL_CHANNELS) {
            t.volume.push_back(Voice_GetVolume(static_cast<SBYTE>(channel)));
            t.rate.push_back(Voice_GetFrequency(static_cast<SBYTE>(channel)));
        }
        t.stereo.insert(t.stereo.end(), tick.begin(), tick.end());
        for (int i = 0; i < TICK_FRAMES; i++) {
            const int l = tick[2 * i], r = tick[2 * i + 1];
            t.out.push_back(std::abs(l) >= std::abs(r) ? l : r);
        }
    }
    Player_Stop();
    Player_Free(song);
    return t;
}

// The ticks at which a channel's sample starts again: a note, after its
// delay (EDx), unless a tone portamento (3xx, 5xy) glides the sounding note
// to it instead.
struct Start {
    long tick;
    int sample;  // 0: the one before
};

std::vector<Start> sample_starts(const Module &m, int channel)
{
    std::vector<Start> out;
    const ModTiming t = mod_timing(m);
    for (size_t k = 0; k < m.orders.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++) {
            const ModCell &c = m.patterns[m.orders[k]].cells[r][channel];
            if (c.period && c.effect != 0x3 && c.effect != 0x5)
                out.push_back({t.row_tick[k][r] + note_delay(c), c.sample});
        }
    return out;
}

std::string channel_name(int ch)
{
    static const char *names[MOD_CHANNELS] = {"drums", "bass", "chords and birds", "lead"};
    return names[ch];
}

// The desktop's feeder catches up with the clock by dropping what its output
// held it back from (drop_song_ms): what follows must be what would have
// followed had the dropped stretch been played.
TEST(SongMixer, ADroppedStretchMovesTheSongOnAsPlayingItWould)
{
    constexpr long TICKS_PER_S = 50;  // TICK_FRAMES at the mixer's rate
    const Track whole = render(ALL_CHANNELS, 7 * TICKS_PER_S);
    MODULE *song = Player_Load(SOUNDTRACK_PATH, 64, 0);
    ASSERT_NE(song, nullptr);
    std::srand(1);
    Player_Start(song);
    std::vector<int16_t> played(2 * TICK_FRAMES * 2 * TICKS_PER_S), after(played.size());
    VC_WriteBytes(reinterpret_cast<SBYTE *>(played.data()), sizeof(played[0]) * played.size());
    drop_song_ms(3000);
    VC_WriteBytes(reinterpret_cast<SBYTE *>(after.data()), sizeof(after[0]) * after.size());
    const int64_t song_ms = int64_t{song->sngtime} * 1000 / 1024;
    Player_Stop();
    Player_Free(song);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), whole.stereo.begin())) << "the first 2 s";
    EXPECT_TRUE(std::equal(after.begin(), after.end(), whole.stereo.begin() + 2 * TICK_FRAMES * 5 * TICKS_PER_S))
        << "the 2 s after 3 s were dropped differ from the song's 5 s to 7 s";
    EXPECT_NEAR(song_ms, 7000, 20) << "where the song says it is";
}

// Every note on every channel ends softly: when a sample starts again, what
// the channel played in the tick before is below 0.02 of full scale, and the
// output steps by no more than that; every volume change between ticks (the
// slides that fade notes out) steps the output by no more than that either;
// and the song's last tick is as quiet.
TEST(Soundtrack, NotesEndWithoutAClick)
{
    const Module m = load();
    const long ticks = mod_timing(m).end_tick;
    for (int ch = 0; ch < MOD_CHANNELS; ch++) {
        const Track t = render(ch, ticks);
        ASSERT_EQ(t.out.size(), static_cast<size_t>(ticks) * TICK_FRAMES);
        std::vector<bool> starts(ticks + 1);
        std::ostringstream faults;
        int count = 0;
        auto fault = [&](long tick, const char *what, int value) {
            if (count++ < 8)
                faults << "\n  tick " << tick << " (" << tick * 20 << " ms): " << what << " "
                       << value / static_cast<double>(FULL_SCALE) << " of full scale";
        };
        auto peak = [&](long tick) {
            int p = 0;
            for (long n = tick * TICK_FRAMES; n < (tick + 1) * TICK_FRAMES; n++)
                p = std::max(p, std::abs(t.out[n]));
            return p;
        };
        for (const auto &[k, sample] : sample_starts(m, ch)) {
            if (k <= 0 || k >= ticks)
                continue;
            starts[k] = true;
            const long n = k * TICK_FRAMES;
            if (peak(k - 1) > MAX_STEP)
                fault(k, "a note ends at", peak(k - 1));
            if (std::abs(t.out[n] - t.out[n - 1]) > MAX_STEP)
                fault(k, "a new note steps by", std::abs(t.out[n] - t.out[n - 1]));
        }
        // The step a volume change makes is the sample under the mixer at
        // that frame times the change.
        for (long k = 1; k < ticks; k++) {
            const int before = t.volume[k - 1], after = t.volume[k];
            if (starts[k] || before == after)
                continue;
            const long n = k * TICK_FRAMES;
            const int step = after ? std::abs(t.out[n]) * std::abs(after - before) / after : std::abs(t.out[n - 1]);
            if (step > MAX_STEP)
                fault(k, "the volume steps the output by", step);
        }
        if (peak(ticks - 1) > MAX_STEP)
            fault(ticks - 1, "the song ends at", peak(ticks - 1));
        EXPECT_EQ(count, 0) << channel_name(ch) << ": " << count << " clicks" << faults.str();
    }
}

// Everything but the bass and the lead (which glide, so play at many
// rates) is made at the mixer's rate and played at it: libmikmod steps
// through it a byte an output frame, within 0.2 %, and so adds nothing of
// its own to the sound.
TEST(Soundtrack, WhatIsMadeAtTheMixersRateIsPlayedAtIt)
{
    const Module m = load();
    const long ticks = mod_timing(m).end_tick;
    const int bass = sample_named(m, "bass"), lead = sample_named(m, "lead");
    int notes = 0;
    for (int ch = 0; ch < MOD_CHANNELS; ch++) {
        const Track t = render(ch, ticks);
        ASSERT_EQ(t.rate.size(), static_cast<size_t>(ticks));
        for (const auto &[k, sample] : sample_starts(m, ch)) {
            if (sample == 0 || sample == bass || sample == lead || k >= ticks)
                continue;
            notes++;
            EXPECT_NEAR(t.rate[k], MIX_RATE, MIX_RATE * 0.002)
                << m.samples[sample - 1].name << " on " << channel_name(ch) << " at tick " << k;
        }
    }
    EXPECT_GT(notes, 1000);
}

double rms_db(const std::vector<int16_t> &stereo, size_t from, size_t to, int side)
{
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += static_cast<double>(stereo[2 * i + side]) * stereo[2 * i + side];
    return 10 * std::log10(sum / (to - from) / FULL_SCALE / FULL_SCALE + 1e-30);
}

// A MOD pans its channels left, right, right, left: wherever only some of
// them play, one side can carry the music alone. Over every half of every
// section (7.67 s from the start), the two sides' RMS are within 3 dB.
TEST(Soundtrack, BothSidesCarryEveryHalfSection)
{
    const Module m = load();
    const Track t = render(ALL_CHANNELS, mod_timing(m).end_tick);
    const size_t frames = t.stereo.size() / 2, stretch = static_cast<size_t>(7.67 * MIX_RATE);
    for (size_t from = 0; from + MIX_RATE / 10 < frames; from += stretch) {
        const size_t to = std::min(frames, from + stretch);
        const double left = rms_db(t.stereo, from, to, 0), right = rms_db(t.stereo, from, to, 1);
        EXPECT_LE(std::abs(left - right), 3.0) << "from " << from / double(MIX_RATE) << " s: left " << left
                                               << " dB, right " << right << " dB";
    }
}

// An in-place radix-2 FFT of n = 2^k complex values.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t j = 0; j < len / 2; j++, wk *= w) {
                const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * wk;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
        }
    }
}

// The birds' calls alone (they have their channel to themselves over the
// birds' stretch, 122.72 to 137.72 s), as the show mixes them: the power
// spectrum, averaged over 4096-frame windows, peaks in the calls' band
// (900 to 2800 Hz); a mixer stepping through a sample at another rate than
// its own would put images of the calls across the band. The strongest
// component anywhere else is at least 30 dB under the calls'.
TEST(Soundtrack, BirdCallsComeOutWithoutImages)
{
    const Module m = load();
    const Track t = render(CHORDS_CHANNEL, mod_timing(m).end_tick);
    constexpr size_t N = 4096;
    const size_t from = static_cast<size_t>(122.72 * MIX_RATE), to = static_cast<size_t>(137.72 * MIX_RATE);
    ASSERT_LE(to, t.stereo.size() / 2);
    std::vector<double> power(N / 2);
    for (size_t at = from; at + N <= to; at += N / 2) {
        std::vector<std::complex<double>> a(N);
        for (size_t i = 0; i < N; i++) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / N);
            a[i] = hann * (t.stereo[2 * (at + i)] + t.stereo[2 * (at + i) + 1]);
        }
        fft(a);
        for (size_t k = 0; k < N / 2; k++)
            power[k] += std::norm(a[k]);
    }
    double call = 0, elsewhere = 0, elsewhere_hz = 0;
    for (size_t k = 1; k < N / 2; k++) {
        const double hz = k * static_cast<double>(MIX_RATE) / N;
        if (hz >= 900 && hz <= 2800)
            call = std::max(call, power[k]);
        else if ((hz >= 50 && hz < 700) || hz > 3200)
            if (power[k] > elsewhere)
                elsewhere = power[k], elsewhere_hz = hz;
    }
    ASSERT_GT(call, 0) << "no calls heard";
    const double under = 10 * std::log10(call / std::max(elsewhere, 1e-30));
    EXPECT_GE(under, 30) << "the strongest image, at " << elsewhere_hz << " Hz, is only " << under
                         << " dB under the calls";
    RecordProperty("strongest_image_db_under_calls", static_cast<int>(under));
}

}  // namespace
