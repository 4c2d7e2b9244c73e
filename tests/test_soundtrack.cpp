// The built soundtrack against the show's timeline, read back from the
// module file: every scene starts with a pattern, the song ends after the
// credits, the birds call when their beaks open (data/beak_pattern.inc and
// the dot scene's rule: step = floor(t * 64 / 3835) mod 64, for scene time t
// from 15340), one-shots play at the rate they were made for; and, rendered
// through libmikmod a channel at a time, no note ends with a click.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "mikmod_nos.h"
#include "modfile.h"
#include "shell/timeline.h"

namespace {

const uint8_t BEAK_PATTERN[64] = {
#include "data/beak_pattern.inc"
};

constexpr int DOTS_ROW = 6;             // the dot scene in the timeline
constexpr int32_t BIRDS_FROM_MS = 15340;  // scene time of the birds' half
constexpr int32_t BIRDS_TO_MS = 30680;
constexpr double C2_RATE = 8363.0;      // a sample's rate at period 428

Module load()
{
    std::ifstream in(SOUNDTRACK_PATH, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Module m;
    EXPECT_TRUE(read_mod(bytes, &m)) << SOUNDTRACK_PATH;
    return m;
}

int sample_named(const Module &m, const char *name)
{
    for (size_t i = 0; i < m.samples.size(); i++)
        if (m.samples[i].name.rfind(name, 0) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

bool beak_open_at(double scene_ms)
{
    const int64_t step = static_cast<int64_t>(std::floor(scene_ms)) * 64 / 3835;
    return BEAK_PATTERN[step % 64] != 0;
}

struct Onset {
    double ms;  // in show time
    int period;
};

// Every start of sample `id`, with its note delay (EDx).
std::vector<Onset> onsets(const Module &m, const ModTiming &t, int id)
{
    std::vector<Onset> out;
    for (size_t k = 0; k < m.orders.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell &c = m.patterns[m.orders[k]].cells[r][ch];
                if (c.sample != id || !c.period)
                    continue;
                out.push_back({t.row_ms[k][r] + note_delay(c) * 20.0, c.period});  // a tick is 20 ms at 125 BPM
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
    EXPECT_LE(t.end_ms, 161600);
    for (const ModPattern &p : m.patterns)
        for (const auto &row : p.cells)
            for (const ModCell &c : row)
                EXPECT_TRUE(c.effect != 0xB && c.effect != 0xD) << "a jump or a break moves the song off its clock";
}

TEST(Soundtrack, BirdsCallWhenTheirBeaksOpen)
{
    const Module m = load();
    const ModTiming t = mod_timing(m);
    const int bird = sample_named(m, "bird");
    ASSERT_NE(bird, 0);
    const double scene = Timeline[DOTS_ROW].start_ms;
    const std::vector<Onset> calls = onsets(m, t, bird);
    const ModSample &s = m.samples[bird - 1];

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
                const double length = s.data.size() / (C2_RATE * 428 / c.period) * 1000;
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
// loud, at each period it is played at: a bird's range, and below the
// sample's own Nyquist limit.
TEST(Soundtrack, BirdCallIsAWhistleInABirdsRange)
{
    const Module m = load();
    const int bird = sample_named(m, "bird");
    const ModSample &s = m.samples[bird - 1];
    const int window = static_cast<int>(C2_RATE / 100);
    int peak = 0;
    for (int8_t v : s.data)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    for (const Onset &c : onsets(m, mod_timing(m), bird)) {
        const double rate = C2_RATE * 428 / c.period;
        for (size_t at = 0; at + window <= s.data.size(); at += window) {
            int crossings = 0, loud = 0;
            for (int i = 1; i < window; i++) {
                crossings += (s.data[at + i - 1] < 0) != (s.data[at + i] < 0);
                loud = std::max(loud, std::abs(static_cast<int>(s.data[at + i])));
            }
            if (loud < peak / 2)
                continue;
            const double hz = crossings / 2.0 / (window / rate);
            EXPECT_GE(hz, 900) << "period " << c.period << " at sample " << at;
            EXPECT_LE(hz, 2600) << "period " << c.period << " at sample " << at;
            EXPECT_LT(hz, C2_RATE / 2 * 428 / c.period);
        }
    }
}

TEST(Soundtrack, OneShotsPlayAtTheirRateAndNothingIsCutDead)
{
    const Module m = load();
    for (const char *name : {"kick", "snare", "closed hat", "open hat"}) {
        const int id = sample_named(m, name);
        ASSERT_NE(id, 0) << name;
        for (const Onset &c : onsets(m, mod_timing(m), id))
            EXPECT_EQ(c.period, 428) << name << " at " << c.ms << " ms";
    }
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

// No instrument is clipped: a synthesised wave that went past full scale
// would have been flattened at the 8-bit limit.
TEST(Soundtrack, NoSampleIsClipped)
{
    for (const ModSample &s : load().samples)
        for (size_t i = 0; i < s.data.size(); i++)
            ASSERT_LT(std::abs(static_cast<int>(s.data[i])), 127) << s.name << " at byte " << i;
}

// One channel of the song alone (the others muted), mixed by libmikmod as
// the show sets it up, a tick at a time: the frames of the side the channel
// plays on, and the voice's volume in each tick. At 125 BPM a tick is 20 ms,
// 442 frames at 22100 Hz, and the player changes notes and volumes only
// between ticks.
constexpr int TICK_FRAMES = 442;
constexpr int FULL_SCALE = 32768;
constexpr int MAX_STEP = FULL_SCALE / 50;  // 0.02 of full scale

struct ChannelTrack {
    std::vector<int> out;
    std::vector<int> volume;
};

ChannelTrack render_channel(int channel, long ticks)
{
    static bool started = false;
    if (!started)
        start_mikmod_without_sound(), started = true;
    MODULE *song = Player_Load(SOUNDTRACK_PATH, 64, 0);
    EXPECT_NE(song, nullptr) << MikMod_strerror(MikMod_errno);
    ChannelTrack t;
    if (!song)
        return t;
    std::srand(1);  // vibrato's random waveform, were it used
    Player_Start(song);
    for (int ch = 0; ch < MOD_CHANNELS; ch++)
        if (ch != channel)
            Player_Mute(ch);
    std::vector<int16_t> tick(2 * TICK_FRAMES);
    for (long k = 0; k < ticks; k++) {
        VC_WriteBytes(reinterpret_cast<SBYTE *>(tick.data()), sizeof(tick[0]) * tick.size());
        t.volume.push_back(Voice_GetVolume(static_cast<SBYTE>(channel)));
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
std::vector<long> sample_starts(const Module &m, int channel)
{
    std::vector<long> out;
    const ModTiming t = mod_timing(m);
    for (size_t k = 0; k < m.orders.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++) {
            const ModCell &c = m.patterns[m.orders[k]].cells[r][channel];
            if (c.period && c.effect != 0x3 && c.effect != 0x5)
                out.push_back(t.row_tick[k][r] + note_delay(c));
        }
    return out;
}

std::string channel_name(int ch)
{
    static const char *names[MOD_CHANNELS] = {"drums", "bass", "chords and birds", "lead"};
    return names[ch];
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
        const ChannelTrack t = render_channel(ch, ticks);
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
        for (long k : sample_starts(m, ch)) {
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

}  // namespace
