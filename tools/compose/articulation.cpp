#include "articulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "samples.h"

namespace {

// libmikmod mixes a full-scale 8-bit sample at volume 64 to 0.373 of full
// scale at the show's settings (measured; four channels share the output),
// rounded up.
constexpr double MIX_GAIN = 0.375;

// Effects by their ProTracker numbers. A release mark is a volume slide of
// nothing, which articulate() replaces.
constexpr int SLIDE = 0xA, GLIDE = 0x3, GLIDE_AND_SLIDE = 0x5, VIBRATO = 0x4, SET_VOLUME = 0xC, SPEED = 0xF;

bool is_release(const ModCell &c)
{
    return c.effect == SLIDE && c.param == 0 && !c.period;
}

// The largest slide a tick that keeps the step it makes below MAX_STEP: the
// step is the sample's value under the mixer times the change.
int max_slide(const ModSample &s)
{
    int peak = 1;
    for (int8_t v : s.data)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return std::max(1, static_cast<int>(MAX_STEP * 64 / (MIX_GAIN * peak / 128.0)));
}

int note_delay(const ModCell &c)
{
    return c.effect == 0xE && (c.param >> 4) == 0xD ? c.param & 15 : 0;
}

struct Row {
    ModCell *cell;  // this channel's
    int order, row;
    int speed;      // ticks
    double ms;      // when it starts
};

// The rows of the song in play order, with their speeds and start times
// (125 BPM throughout: a tick is 20 ms).
std::vector<Row> song_rows(std::vector<ModPattern> &song, int channel)
{
    std::vector<Row> rows;
    int speed = 6;
    double ms = 0;
    for (size_t k = 0; k < song.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++) {
            for (const ModCell &c : song[k].cells[r])
                if (c.effect == SPEED && c.param > 0 && c.param < 32)
                    speed = c.param;
            rows.push_back({&song[k].cells[r][channel], static_cast<int>(k), r, speed, ms});
            ms += speed * 20.0;
        }
    return rows;
}

[[noreturn]] void fault(const Row &at, int channel, const std::string &why)
{
    std::fprintf(stderr, "compose: order %d row %d channel %d: %s\n", at.order, at.row, channel + 1, why.c_str());
    std::exit(1);
}

// What sounds on a channel: the sample, its volume, and where it started.
struct Voice {
    int sample = 0;      // 0: nothing yet
    int volume = 0;
    size_t start = 0;    // the row that started it
    double ends_ms = 0;  // a one-shot's end
    bool looped = false;
};

// One channel on its way through the song.
struct Track {
    const std::vector<ModSample> &samples;
    std::vector<Row> rows;
    int channel;
    bool legato;
    Voice voice;
};

bool sounding(const Track &t, double ms)
{
    const Voice &v = t.voice;
    return v.sample && v.volume > 0 && (v.looped || ms < v.ends_ms);
}

// The volume a note asks for.
int asked_volume(const Track &t, const ModCell &c)
{
    if (c.effect == SET_VOLUME)
        return c.param;
    return c.sample ? t.samples[c.sample - 1].volume : t.voice.volume;
}

// Follows the volume slides on row i (the ones the score wrote itself, such
// as the credits' fade).
void follow_slide(Track &t, size_t i)
{
    const ModCell &c = *t.rows[i].cell;
    if (c.effect != SLIDE && c.effect != GLIDE_AND_SLIDE)
        return;
    const int ticks = t.rows[i].speed - 1;
    const int up = c.param >> 4, down = c.param & 15;
    t.voice.volume = std::clamp(t.voice.volume + (up ? up : -down) * ticks, 0, 64);
}

// Whether row j can carry a fade: its effect column is free, or holds what
// a fade may take the place of (a vibrato, a release mark), or a glide,
// which becomes a glide and slide (5xy).
bool can_fade(const Track &t, size_t j)
{
    const ModCell &c = *t.rows[j].cell;
    if (j == t.voice.start && c.effect == SET_VOLUME)
        return false;
    return (c.effect == 0 && c.param == 0) || c.effect == VIBRATO || is_release(c) ||
           (c.effect == GLIDE && c.param == 0xFF);
}

void clear_release(Track &t, size_t j)
{
    if (is_release(*t.rows[j].cell))
        t.rows[j].cell->effect = 0;
}

// Fades the sounding note out by the end of row last, as late as it can:
// over the fewest rows up to `last` whose slides, each at most max_slide a
// tick, bring the volume to zero. When even all its rows cannot, and the
// note set its own volume, it plays at its instrument's volume instead, so
// that its own row can slide too.
void fade(Track &t, size_t last, const char *what)
{
    Voice &v = t.voice;
    if (!sounding(t, t.rows[last].ms))
        return clear_release(t, last);
    const ModSample &s = t.samples[v.sample - 1];
    const int step = max_slide(s);
    std::vector<size_t> rows;
    int ticks = 0;
    for (size_t j = last + 1; j-- > v.start && ticks * step < v.volume;)
        if (can_fade(t, j))
            rows.push_back(j), ticks += t.rows[j].speed - 1;
    if (ticks * step < v.volume) {
        ModCell &start = *t.rows[v.start].cell;
        if (start.effect != SET_VOLUME || !start.sample)
            fault(t.rows[last], t.channel, std::string("no room to fade out ") + what + " in time");
        start.effect = start.param = 0;
        v.volume = s.volume;
        return fade(t, last, what);
    }
    const int rate = (v.volume + ticks - 1) / ticks;
    for (size_t j : rows) {
        ModCell &c = *t.rows[j].cell;
        c.effect = c.effect == GLIDE ? GLIDE_AND_SLIDE : SLIDE;
        c.param = rate;
    }
    v.volume = 0;
    clear_release(t, last);
}

// A note on row i: a glide when the channel is legato and the note before
// sounds on at the same volume; otherwise that note fades out first.
void play(Track &t, size_t i)
{
    ModCell &c = *t.rows[i].cell;
    Voice &v = t.voice;
    const double at = t.rows[i].ms + note_delay(c) * 20.0;
    if (sounding(t, at)) {
        const bool free_effect = (c.effect == 0 && c.param == 0) || c.effect == SET_VOLUME;
        if (t.legato && v.looped && (c.sample == v.sample || !c.sample) && free_effect &&
            asked_volume(t, c) == v.volume) {
            c = ModCell{0, c.period, GLIDE, 0xFF};
            return;
        }
        if (i == 0)
            fault(t.rows[i], t.channel, "a note before the song");
        fade(t, i - 1, "the note before");
    }
    const int sample = c.sample ? c.sample : v.sample;
    if (!sample)
        fault(t.rows[i], t.channel, "a note with no instrument");
    const ModSample &s = t.samples[sample - 1];
    v.volume = asked_volume(t, c);
    v.sample = sample;
    v.start = i;
    v.looped = s.loop_length > 0;
    v.ends_ms = at + 1000.0 * s.data.size() / (SAMPLE_RATE * ONE_SHOT_PERIOD / c.period);
    follow_slide(t, i);
}

void articulate_channel(Track &t)
{
    for (size_t i = 0; i < t.rows.size(); i++) {
        const ModCell &c = *t.rows[i].cell;
        if (c.period)
            play(t, i);
        else if (is_release(c))
            fade(t, i, "the release");
        else
            follow_slide(t, i);
    }
    const Row &last = t.rows.back();
    if (sounding(t, last.ms + last.speed * 20.0))
        fault(last, t.channel, "the song ends while a note still sounds");
}

}  // namespace

void release(ModPattern &p, int row, int channel)
{
    p.cells[row][channel].effect = SLIDE;
    p.cells[row][channel].param = 0;
}

void articulate(std::vector<ModPattern> &song, const std::vector<ModSample> &samples, const std::vector<bool> &legato)
{
    for (int ch = 0; ch < MOD_CHANNELS; ch++) {
        Track t{samples, song_rows(song, ch), ch, legato[ch], {}};
        articulate_channel(t);
    }
}
