// Sample synthesis. Every one-shot decays or is ramped to zero at its end
// and starts from zero, so that a note ends without a click; nothing clips.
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
    // attack so the sample starts at zero.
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
// integral of the frequency. 115 ms, with a soft start and a fade out.
constexpr double BIRD_MS = 115;

double bird(double t, int)
{
    const double d = BIRD_MS / 1000;
    const double rise = 1300.0 * t + (2100.0 - 1300.0) * t * t / (2 * d);
    const double warble = 180.0 * (1 - std::cos(2 * PI * 30.0 * t)) / (2 * PI * 30.0);
    const double attack = std::fmin(t / 0.008, 1.0);
    return 0.85 * std::sin(2 * PI * (rise + warble)) * attack;
}

// Looped single-cycle voices, a few cycles long.
std::vector<int8_t> cycles(int period, int count, double (*wave)(double phase))
{
    std::vector<int8_t> out(period * count);
    for (int i = 0; i < period * count; i++)
        out[i] = to_s8(wave(static_cast<double>(i % period) / period));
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

}  // namespace

std::vector<ModSample> make_samples()
{
    std::vector<ModSample> s(SAMPLE_COUNT);
    s[KICK - 1] = {"kick", one_shot(3400, kick, 30), 64, 0, 0};
    s[SNARE - 1] = {"snare", one_shot(2000, snare, 30), 48, 0, 0};
    last_noise = 0;
    s[HAT - 1] = {"closed hat", one_shot(500, hat, 10), 30, 0, 0};
    s[OPEN_HAT - 1] = {"open hat", one_shot(2200, open_hat, 30), 26, 0, 0};
    s[BASS - 1] = {"bass", cycles(64, 8, bass_wave), 40, 0, 64 * 8};
    s[LEAD - 1] = {"lead", cycles(16, 32, lead_wave), 44, 0, 16 * 32};
    s[CHORD - 1] = {"chords", cycles(32, 16, chord_wave), 40, 0, 32 * 16};
    s[BIRD - 1] = {"bird", one_shot(static_cast<int>(BIRD_MS * SAMPLE_RATE / 1000) / 2 * 2, bird, 25), 44, 0, 0};
    return s;
}
