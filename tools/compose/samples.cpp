// Sample synthesis. Every one-shot decays or is ramped to zero at its end
// and starts from zero, and every looped voice starts where its wave
// crosses zero, so that no note starts or ends with a click; nothing clips.
#include "samples.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double PI = 3.14159265358979323846;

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

// A sample of `ms` at SAMPLE_RATE, in bytes (an even number, as the
// format counts in words).
int length_of(double ms)
{
    return static_cast<int>(ms * SAMPLE_RATE / 1000) / 2 * 2;
}

// Fades the last `ms` of a one-shot to zero (and its first sample in).
std::vector<int8_t> one_shot(int length, double (*f)(double t, int i), double release_ms)
{
    std::vector<int8_t> out(length);
    const int release = static_cast<int>(release_ms * SAMPLE_RATE / 1000);
    for (int i = 0; i < length; i++) {
        const double tail = i >= length - release ? static_cast<double>(length - 1 - i) / release : 1.0;
        out[i] = to_s8(f(i / SAMPLE_RATE, i) * tail);
    }
    return out;
}

double kick(double t, int)
{
    // Pitch falls from 130 Hz to 42 Hz; the phase is its integral. A short
    // attack so the sample starts at zero; the release ends it in DRUM_MS.
    const double phase = 2 * PI * (42.0 * t + 88.0 / 22.0 * (1 - std::exp(-t * 22.0)));
    const double attack = std::fmin(t / 0.002, 1.0);
    return std::sin(phase) * std::exp(-t * 6.5) * attack * 0.95;
}

double snare(double t, int)
{
    const double attack = std::fmin(t / 0.001, 1.0);
    const double body = std::sin(2 * PI * 185.0 * t) * std::exp(-t * 30.0);
    const double rattle = noise() * std::exp(-t * 17.0);
    return (0.5 * body + 0.5 * rattle) * attack;
}

double last_noise;

double hat(double t, int)
{
    const double n = noise();
    const double high = n - last_noise;  // a crude high-pass
    last_noise = n;
    return 0.5 * high * std::exp(-t * 70.0) * std::fmin(t / 0.001, 1.0);
}

double open_hat(double t, int)
{
    const double n = noise();
    const double high = n - last_noise;
    last_noise = n;
    return 0.4 * high * std::exp(-t * 14.0) * std::fmin(t / 0.001, 1.0);
}

// A bird's call: a whistle whose frequency rises from 1300 to 2100 Hz and
// warbles by +-180 Hz at 30 Hz: frequency modulation, the phase being the
// integral of the frequency. 90 ms, with a soft start and a fade out: calls
// come 100 ms apart at the closest (played up to 6 % slower than made), and
// one must be over before the next begins.
constexpr double BIRD_MS = 90;

double bird(double t, int)
{
    const double d = BIRD_MS / 1000;
    const double rise = 1300.0 * t + (2100.0 - 1300.0) * t * t / (2 * d);
    const double warble = 180.0 * (1 - std::cos(2 * PI * 30.0 * t)) / (2 * PI * 30.0);
    const double attack = std::fmin(t / 0.008, 1.0);
    return 0.85 * std::sin(2 * PI * (rise + warble)) * attack;
}

// The phase, in steps of 1/period, where a wave is nearest zero: a looped
// voice starts there, so that a note from silence starts without a step.
int quiet_phase(int period, double (*wave)(double phase))
{
    int best = 0;
    for (int i = 1; i < period; i++)
        if (std::fabs(wave(static_cast<double>(i) / period)) < std::fabs(wave(static_cast<double>(best) / period)))
            best = i;
    return best;
}

// Looped single-cycle voices, a few cycles long.
std::vector<int8_t> cycles(int period, int count, double (*wave)(double phase))
{
    const int start = quiet_phase(period, wave);
    std::vector<int8_t> out(period * count);
    for (int i = 0; i < period * count; i++)
        out[i] = to_s8(wave(static_cast<double>((i + start) % period) / period));
    return out;
}

double bass_wave(double p)
{
    // Saw with a rounded top: full but not buzzy.
    const double saw = 1.0 - 2.0 * p;
    return 0.75 * saw + 0.35 * std::sin(2 * PI * p);
}

double lead_wave(double p)
{
    // 25% pulse softened by its fundamental.
    const double pulse = p < 0.25 ? 0.8 : -0.3;
    return 0.7 * pulse + 0.35 * std::sin(2 * PI * p);
}

double chord_wave(double p)
{
    // Triangle with a touch of octave.
    const double tri = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    return 0.8 * tri + 0.2 * std::sin(4 * PI * p);
}

// A looped arpeggio: the root (CHORD_CYCLE bytes a cycle), then the chord's
// third (3 or 4 semitones up), then the fifth, each for a whole number of
// its cycles lasting about a tick at the rate the chords are played. The
// phase runs on across the changes, and the frequencies are tuned (by less
// than 0.1 %) so that it comes back to where it started at the loop's end:
// no step anywhere in the loop. It starts where the wave crosses zero.
constexpr int CHORD_CYCLE = 32;
constexpr int CHORD_VOLUME = 26;  // the sections' levels scale it
constexpr double CHORD_PLAY_RATE = 12400;  // about the middle of the chords' periods
constexpr double TICK_S = 0.02;

std::vector<int8_t> arpeggio(int third)
{
    const double ratios[3] = {1.0, std::pow(2.0, third / 12.0), std::pow(2.0, 7 / 12.0)};
    int lengths[3];
    double cycles_total = 0, phase_total = 0;
    for (int k = 0; k < 3; k++) {
        const double f = ratios[k] / CHORD_CYCLE;  // cycles a byte
        const double n = std::round(CHORD_PLAY_RATE * TICK_S * f);
        lengths[k] = 2 * static_cast<int>(std::lround(n / f / 2));  // samples are even
        cycles_total += n;
        phase_total += lengths[k] * f;
    }
    const double tune = cycles_total / phase_total;
    std::vector<int8_t> out;
    double phase = quiet_phase(CHORD_CYCLE, chord_wave) / static_cast<double>(CHORD_CYCLE);
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < lengths[k]; i++) {
            out.push_back(to_s8(chord_wave(phase - std::floor(phase))));
            phase += ratios[k] / CHORD_CYCLE * tune;
        }
    return out;
}

}  // namespace

std::vector<ModSample> make_samples()
{
    const int drum = length_of(DRUM_MS);
    std::vector<ModSample> s(SAMPLE_COUNT);
    s[KICK - 1] = {"kick", one_shot(drum, kick, 45), 64, 0, 0};
    s[SNARE - 1] = {"snare", one_shot(drum, snare, 40), 48, 0, 0};
    last_noise = 0;
    s[HAT - 1] = {"closed hat", one_shot(500, hat, 10), 30, 0, 0};
    s[OPEN_HAT - 1] = {"open hat", one_shot(drum, open_hat, 40), 26, 0, 0};
    s[BASS - 1] = {"bass", cycles(64, 8, bass_wave), 40, 0, 64 * 8};
    s[LEAD - 1] = {"lead", cycles(16, 32, lead_wave), 44, 0, 16 * 32};
    const std::vector<int8_t> minor = arpeggio(3), major = arpeggio(4);
    s[MINOR_CHORD - 1] = {"minor chord", minor, CHORD_VOLUME, 0, static_cast<int>(minor.size())};
    s[MAJOR_CHORD - 1] = {"major chord", major, CHORD_VOLUME, 0, static_cast<int>(major.size())};
    s[BIRD - 1] = {"bird", one_shot(length_of(BIRD_MS), bird, 20), 44, 0, 0};
    return s;
}
