// Sample synthesis. Every one-shot decays or is ramped to zero at its end
// and starts from zero, and every looped voice starts where its wave
// crosses zero, so that no note starts or ends with a click; nothing clips.
// The pitched waves are sums of harmonics, none of them above the rate's
// half, so that no harmonic folds back as a false tone.
#include "samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

constexpr double PI = std::numbers::pi;

// A fixed-seed generator: the same noise, so the same bytes, every build.
uint32_t noise_state = 0x1234567u;

double noise()
{
    noise_state = noise_state * 1664525u + 1013904223u;
    return static_cast<double>(noise_state >> 8) / 8388608.0 - 1.0;
}

int8_t to_s8(double v)
{
    v = std::fmax(-1.0, std::fmin(1.0, v));
    return static_cast<int8_t>(std::lround(v * 127.0));
}

// A sample of `ms` at the mixer's rate, in bytes (an even number, as the
// format counts in words).
int length_of(double ms)
{
    return static_cast<int>(ms * MIXER_RATE / 1000) / 2 * 2;
}

ModSample at_mixer_rate(const char *name, std::vector<int8_t> data, int volume, int loop_start = 0,
                        int loop_length = 0)
{
    return {name, std::move(data), volume, loop_start, loop_length, MIXER_FINETUNE};
}

// A one-shot of `length` bytes at the mixer's rate: f(t) for t in seconds,
// its last `release_ms` faded to zero.
template <typename Sound>
std::vector<int8_t> one_shot(int length, Sound f, double release_ms)
{
    std::vector<int8_t> out(length);
    const int release = static_cast<int>(release_ms * MIXER_RATE / 1000);
    for (int i = 0; i < length; i++) {
        const double tail = i >= length - release ? static_cast<double>(length - 1 - i) / release : 1.0;
        out[i] = to_s8(f(i / MIXER_RATE) * tail);
    }
    return out;
}

double kick(double t)
{
    // Pitch falls from 130 Hz to 42 Hz; the phase is its integral. A short
    // attack so the sample starts at zero; the release ends it in DRUM_MS.
    const double phase = 2 * PI * (42.0 * t + 88.0 / 22.0 * (1 - std::exp(-t * 22.0)));
    const double attack = std::fmin(t / 0.002, 1.0);
    return std::sin(phase) * std::exp(-t * 6.5) * attack * 0.95;
}

// Noise through a one-pole high-pass at `corner` Hz and a four-pole
// Butterworth low-pass at 8300 Hz (two sections, bilinear transform, 24 dB
// an octave): the hats' and the snare's air, kept under the band's last
// octave-fifth, where players that interpolate already roll off.
struct Hiss {
    struct Section {
        double b0, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        explicit Section(double q)
        {
            const double w = std::tan(PI * 8300 / MIXER_RATE);
            const double n = 1 / (1 + w / q + w * w);
            b0 = w * w * n, a1 = 2 * (w * w - 1) * n, a2 = (1 - w / q + w * w) * n;
        }
        double operator()(double x)
        {
            const double y = b0 * (x + 2 * x1 + x2) - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    double a;  // the high-pass's coefficient
    double last_in = 0, high = 0;
    Section low_pass[2] = {Section(0.5412), Section(1.3066)};

    explicit Hiss(double corner) : a(1 / (1 + 2 * PI * corner / MIXER_RATE)) {}
    double operator()()
    {
        const double in = noise();
        high = a * (high + in - last_in);
        last_in = in;
        double out = high;
        for (Section &s : low_pass)
            out = s(out);
        return out;
    }
};

std::vector<int8_t> snare(int length)
{
    Hiss hiss(3000);
    return one_shot(length, [&](double t) {
        const double attack = std::fmin(t / 0.001, 1.0);
        const double body = std::sin(2 * PI * 185.0 * t) * std::exp(-t * 30.0);
        const double rattle = hiss() * std::exp(-t * 17.0);
        return (0.5 * body + 0.55 * rattle) * attack;
    }, 40);
}

// A hat: air alone, its loudest moment at full scale.
std::vector<int8_t> hat(int length, double decay, double release_ms)
{
    Hiss hiss(5000);
    std::vector<double> air(length);
    double peak = 0;
    for (int i = 0; i < length; i++) {
        air[i] = hiss() * std::exp(-i / MIXER_RATE * decay);
        peak = std::fmax(peak, std::fabs(air[i]));
    }
    return one_shot(length, [&](double t) {
        const int i = std::min(length - 1, static_cast<int>(std::lround(t * MIXER_RATE)));
        return 0.95 * air[i] / peak * std::fmin(t / 0.001, 1.0);
    }, release_ms);
}

// A bird's call: a whistle whose frequency rises from 1300 to 2100 Hz and
// warbles by +-180 Hz at 30 Hz (times `pitch`): frequency modulation, the
// phase being the integral of the frequency. 90 ms, with a soft start and a
// fade out: calls come 100 ms apart at the closest, and one must be over
// before the next begins.
constexpr double BIRD_MS = 90;

std::vector<int8_t> bird(double pitch)
{
    return one_shot(length_of(BIRD_MS), [pitch](double t) {
        const double d = BIRD_MS / 1000;
        const double rise = 1300.0 * t + (2100.0 - 1300.0) * t * t / (2 * d);
        const double warble = 180.0 * (1 - std::cos(2 * PI * 30.0 * t)) / (2 * PI * 30.0);
        const double attack = std::fmin(t / 0.008, 1.0);
        return 0.85 * std::sin(2 * PI * pitch * (rise + warble)) * attack;
    }, 20);
}

// A wave of harmonics: amplitudes[h] for harmonic h + 1, each shifted by
// shifts[h] of a cycle, as a function of the phase in cycles, with every
// harmonic at or above `top` (in multiples of the fundamental) left out.
// The shifts change how the wave looks, not how it sounds: they are chosen
// so that it peaks low for its power, and so sounds as loud as it can for a
// peak that lets its notes be faded out in time.
struct Harmonics {
    std::vector<double> amplitudes, shifts;
    double at(double phase, double top = 1e9) const
    {
        double v = 0;
        for (size_t h = 0; h < amplitudes.size() && h + 1 < top; h++)
            v += amplitudes[h] * std::sin(2 * PI * ((h + 1) * phase + (h < shifts.size() ? shifts[h] : 0)));
        return v;
    }
    // The largest value over a cycle, to scale the wave to full scale.
    double peak() const
    {
        double p = 0;
        for (int i = 0; i < 4096; i++)
            p = std::fmax(p, std::fabs(at(i / 4096.0)));
        return p;
    }
    // Where, in cycles, the wave rises through zero: a note starts there.
    double rising_zero() const
    {
        for (int i = 0; i < 4096; i++)
            if (at(i / 4096.0) <= 0 && at((i + 1) / 4096.0) > 0)
                return (i + 0.5) / 4096.0;
        return 0;
    }
};

// Looped single-cycle voices, a few cycles long, from where the wave
// rises through zero.
std::vector<int8_t> cycles(int period, int count, const Harmonics &wave, double peak)
{
    const double scale = peak / wave.peak(), start = wave.rising_zero();
    std::vector<int8_t> out(period * count);
    for (int i = 0; i < period * count; i++)
        out[i] = to_s8(scale * wave.at(start + static_cast<double>(i % period) / period));
    return out;
}

// The bass's and the lead's voice, a soft reed: fundamental-heavy, so that
// it stays round at every rate it is played at.
const Harmonics REED_WAVE{{1.0, 0.5, 0.25, 0.12}, {0, 0.25, 0, 0.25}};
constexpr int BASS_CYCLE = 128, LEAD_CYCLE = 64;

// The chords' voice: a triangle's odd harmonics (falling as their square)
// with a touch of octave.
const Harmonics CHORD_WAVE{{{0.8 * 8 / (PI * PI), 0.2, 0.8 * 8 / (9 * PI * PI), 0, 0.8 * 8 / (25 * PI * PI), 0,
                            0.8 * 8 / (49 * PI * PI), 0, 0.8 * 8 / (81 * PI * PI)}}, {}};

// A looped arpeggio at the mixer's rate: the root at `root` Hz, then the
// chord's third (3 or 4 semitones up), then the fifth, each for a whole
// number of its cycles lasting about a tick. The phase runs on across the
// changes, and the frequencies are tuned (by less than 0.5 %) so that it
// comes back to where it started at the loop's end: no step anywhere in the
// loop.
constexpr double TICK_S = 0.02;

std::vector<int8_t> arpeggio(double root, int third)
{
    const double ratios[3] = {1.0, std::pow(2.0, third / 12.0), std::pow(2.0, 7 / 12.0)};
    int lengths[3];
    double cycles_total = 0;
    for (int k = 0; k < 3; k++) {
        const double f = root * ratios[k] / MIXER_RATE;  // cycles a byte
        const double n = std::round(MIXER_RATE * TICK_S * f);
        lengths[k] = static_cast<int>(std::lround(n / f));
        cycles_total += n;
    }
    lengths[2] += (lengths[0] + lengths[1] + lengths[2]) % 2;  // samples are even
    double phase_total = 0;
    for (int k = 0; k < 3; k++)
        phase_total += lengths[k] * root * ratios[k] / MIXER_RATE;
    const double tune = cycles_total / phase_total;
    const double scale = 0.8 / CHORD_WAVE.peak();
    std::vector<int8_t> out;
    double phase = CHORD_WAVE.rising_zero();
    for (int k = 0; k < 3; k++) {
        const double step = root * ratios[k] / MIXER_RATE * tune;
        for (int i = 0; i < lengths[k]; i++) {
            out.push_back(to_s8(scale * CHORD_WAVE.at(phase - std::floor(phase), 0.5 / step)));
            phase += step;
        }
    }
    return out;
}

// The home chord, held: A minor in just intonation (10 : 12 : 15 : 20 over
// a low A), each note with a soft octave. Every partial makes a whole
// number of cycles in the loop, so it repeats seamlessly, and all start at
// zero together.
std::vector<int8_t> home_chord(double a)
{
    const int loop = static_cast<int>(std::lround(MIXER_RATE * 10 / a / 2)) * 2;
    const int partials[4] = {10, 12, 15, 20};
    auto value = [&](int i) {
        double v = 0;
        for (int m : partials)
            v += std::sin(2 * PI * m * i / loop) + 0.25 * std::sin(4 * PI * m * i / loop);
        return v;
    };
    double peak = 0;
    for (int i = 0; i < loop; i++)
        peak = std::fmax(peak, std::fabs(value(i)));
    std::vector<int8_t> out(loop);
    for (int i = 0; i < loop; i++)
        out[i] = to_s8(0.95 * value(i) / peak);
    return out;
}

// The pitch of the lead's note `name` ("A-2"): its cycle played at that
// note's period.
double lead_pitch(const char *name)
{
    return play_rate(ModSample{}, note_period(note_index(name))) / LEAD_CYCLE;
}

}  // namespace

std::vector<ModSample> make_samples()
{
    const int drum = length_of(DRUM_MS);
    std::vector<ModSample> s(SAMPLE_COUNT);
    s[KICK - 1] = at_mixer_rate("kick", one_shot(drum, kick, 45), 64);
    s[SNARE - 1] = at_mixer_rate("snare", snare(drum), 60);
    s[HAT - 1] = at_mixer_rate("closed hat", hat(length_of(60), 40, 10), 64);
    s[OPEN_HAT - 1] = at_mixer_rate("open hat", hat(drum, 16, 65), 56);
    s[BASS - 1] = {"bass", cycles(BASS_CYCLE, 4, REED_WAVE, 0.8), 40, 0, BASS_CYCLE * 4};
    s[LEAD - 1] = {"lead", cycles(LEAD_CYCLE, 8, REED_WAVE, 0.88), 38, 0, LEAD_CYCLE * 8};
    const double tone = std::pow(2.0, 2 / 12.0);
    const double bird_pitches[BIRD_CALLS] = {1.0, tone, 1 / tone};
    for (int k = 0; k < BIRD_CALLS; k++)
        s[BIRD + k - 1] = at_mixer_rate("bird", bird(bird_pitches[k]), 44);
    // A chord sounds an octave above the lead's note of its root's name.
    for (int k = 0; k < CHORD_COUNT; k++) {
        const ChordShape &c = CHORD_SHAPES[k];
        std::vector<int8_t> loop = arpeggio(lead_pitch(c.root) * 2, c.third);
        const int length = static_cast<int>(loop.size());
        s[FIRST_CHORD + k - 1] = at_mixer_rate("chord", std::move(loop), 32, 0, length);
        s[FIRST_CHORD + k - 1].name += std::string(" ") + c.name;
    }
    std::vector<int8_t> home = home_chord(lead_pitch(CHORD_SHAPES[0].root));
    const int length = static_cast<int>(home.size());
    s[HOME_CHORD - 1] = at_mixer_rate("home chord", std::move(home), 48, 0, length);
    return s;
}
