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
constexpr int SLIDE = 0xA, GLIDE = 0x3, GLIDE_AND_SLIDE = 0x5, VIBRATO = 0x4, SET_VOLUME = 0xC;

bool is_release(const ModCell &c)
{
    return c.effect == SLIDE && c.param == 0 && !c.period;
}

// The largest step one unit of volume can make with a sample, as a
// fraction of full scale: the step is the sample's value under the mixer
// times the change.
double unit_step(const ModSample &s)
{
    int peak = 1;
    for (int8_t v : s.data)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return MIX_GAIN * peak / 128.0 / 64;
}

struct Row {
    ModCell *cell;  // this channel's
    int order, row;
    int speed;      // ticks
    long tick;      // the song's tick it starts on
    double ms;      // when it starts
};

// The rows of the song in play order, with their speeds and start times.
std::vector<Row> song_rows(std::vector<ModPattern> &song, const ModTiming &timing, int channel)
{
    std::vector<Row> rows;
    for (size_t k = 0; k < song.size(); k++)
        for (int r = 0; r < MOD_ROWS; r++)
            rows.push_back({&song[k].cells[r][channel], static_cast<int>(k), r, timing.row_speed[k][r],
                            timing.row_tick[k][r], timing.row_ms[k][r]});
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

// Fades at the same tick on different channels add up in the output.
// libmikmod pans ProTracker's channels 0 and 3 to 64 of 255 (left) and 1
// and 2 to 192: each side hears its own two channels at three quarters and
// the other two at a quarter, a third as loud. `used[side][tick]`: the step
// fades may make there.
struct SideSteps {
    std::vector<double> used[2];
};

double side_weight(int channel, int side)
{
    const int own = channel == 1 || channel == 2;
    return side == own ? 1.0 : 1.0 / 3;
}

// One channel on its way through the song.
struct Track {
    const std::vector<ModSample> &samples;
    std::vector<Row> rows;
    int channel;
    bool legato;
    SideSteps &placed;  // the fades placed so far, this channel's added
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
// as the last chord's ring).
void follow_slide(Track &t, size_t i)
{
    const ModCell &c = *t.rows[i].cell;
    if (c.effect == 0xE && (c.param >> 4) == 0xB) {  // a fine slide down, once a row
        t.voice.volume = std::max(0, t.voice.volume - (c.param & 15));
        return;
    }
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

// The fastest slide row j can take, in volume units a tick: its own steps
// stay under MAX_STEP, and with those of the fades already placed, under
// `limit` on either side. Volumes change on ticks 1.. of a row.
int fastest_slide(const Track &t, size_t j, double unit, double limit)
{
    double fastest = MAX_STEP / unit;
    const Row &r = t.rows[j];
    for (int side = 0; side < 2; side++)
        for (long k = r.tick + 1; k < r.tick + r.speed; k++)
            fastest = std::min(fastest, (limit - t.placed.used[side][k]) / (unit * side_weight(t.channel, side)));
    return std::min(15, static_cast<int>(std::max(0.0, fastest)));
}

// A limit for fades together that leaves each fade only its own.
constexpr double UNSHARED = 1e9;

struct Slide {
    size_t row;
    int fastest;
};

// The rows up to `last` that fade the note, latest first, each with the
// fastest slide it can take; enough of them to bring the volume to zero,
// or all there are.
std::vector<Slide> fade_rows(const Track &t, size_t last, double unit, double limit, int *reach)
{
    std::vector<Slide> rows;
    *reach = 0;
    for (size_t j = last + 1; j-- > t.voice.start && *reach < t.voice.volume;) {
        const int fastest = can_fade(t, j) ? fastest_slide(t, j, unit, limit) : 0;
        if (fastest > 0)
            rows.push_back({j, fastest}), *reach += fastest * (t.rows[j].speed - 1);
    }
    return rows;
}

// Fades the sounding note out by the end of row last, as late as it can:
// over the fewest rows up to `last` whose slides, each small enough that
// its steps and those of the fades already placed stay under MAX_STEP on
// both sides, bring the volume to zero. When they cannot and the note set
// its own volume, it plays at its instrument's volume instead, so that its
// own row can slide too; when even that is too little, the fades together
// go past MAX_STEP by as little as they must (the fade's own steps never
// do).
void fade(Track &t, size_t last, const char *what)
{
    Voice &v = t.voice;
    if (!sounding(t, t.rows[last].ms))
        return clear_release(t, last);
    const ModSample &s = t.samples[v.sample - 1];
    const double unit = unit_step(s);
    int reach = 0;
    std::vector<Slide> rows;
    auto plan = [&](double limit) {
        rows = fade_rows(t, last, unit, limit, &reach);
        return reach >= v.volume;
    };
    auto plan_over = [&] {
        for (double limit = MAX_STEP; limit < 3 * MAX_STEP; limit += MAX_STEP / 20)
            if (plan(limit))
                return true;
        return plan(UNSHARED);
    };
    // The note at its instrument's volume, its own row free to slide; undone
    // when that does not bring the fade within `limit`.
    auto plan_at_own_volume = [&](double limit) {
        ModCell &start = *t.rows[v.start].cell;
        if (start.effect != SET_VOLUME || !start.sample)
            return false;
        const ModCell set = start;
        const int volume = v.volume;
        start.effect = start.param = 0;
        v.volume = s.volume;
        if (plan(limit))
            return true;
        start = set;
        v.volume = volume;
        return false;
    };
    if (!plan(MAX_STEP) && !plan_at_own_volume(MAX_STEP) && !plan_over() && !plan_at_own_volume(UNSHARED))
        fault(t.rows[last], t.channel, std::string("no room to fade out ") + what + " in time");
    // The gentlest common rate that still reaches zero, no row past its own.
    auto reached = [&](int rate) {
        int sum = 0;
        for (const Slide &r : rows)
            sum += std::min(rate, r.fastest) * (t.rows[r.row].speed - 1);
        return sum;
    };
    int rate = 1;
    while (reached(rate) < v.volume)
        rate++;
    for (const Slide &r : rows) {
        ModCell &c = *t.rows[r.row].cell;
        const Row &at = t.rows[r.row];
        c.effect = c.effect == GLIDE ? GLIDE_AND_SLIDE : SLIDE;
        c.param = std::min(rate, r.fastest);
        for (int side = 0; side < 2; side++)
            for (long k = at.tick + 1; k < at.tick + at.speed; k++)
                t.placed.used[side][k] += c.param * unit * side_weight(t.channel, side);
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
    v.ends_ms = at + 1000.0 * s.data.size() / play_rate(s, c.period);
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
    Module played;
    played.patterns = song;
    for (size_t k = 0; k < song.size(); k++)
        played.orders.push_back(static_cast<int>(k));
    const ModTiming timing = mod_timing(played);
    const size_t ticks = timing.end_tick;
    SideSteps placed{{std::vector<double>(ticks), std::vector<double>(ticks)}};
    // The fades with the least room go first, so that the later ones make
    // room for them: the drums (which need none), the chords (struck every
    // two rows at the busiest), then the bass and the lead, whose glides
    // leave them long notes to fade over.
    for (int ch : {0, 2, 1, 3}) {
        Track t{samples, song_rows(song, timing, ch), ch, legato[ch], placed, {}};
        articulate_channel(t);
    }
}
