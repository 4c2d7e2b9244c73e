/*
 * Turns a Module into the bytes of a 4-channel M.K. file and back, and works out each row's start
 * time, tick and speed from the order list. write_mod and read_mod lay out the same fields in the
 * same order: lengths and loop points as 2-byte word counts, the sample number split across two
 * nibbles of a cell, and sample data after the patterns, in sample order. mod_timing carries speed
 * and tempo from row to row across orders. The note helpers map names to periods and periods to
 * play rates.
 */
#include "modfile.h"

#include <algorithm>

namespace {

// Big-endian, as the format stores its 16-bit fields: 1084 gives the bytes 4 and 60.
void put16(std::vector<uint8_t> &out, int v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 255));
}

// Pads with NULs or truncates to exactly n bytes, so every header field keeps its fixed width.
void put_text(std::vector<uint8_t> &out, const std::string &s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        out.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

// A text field of n bytes, up to its first NUL.
std::string get_text(const std::vector<uint8_t> &b, size_t at, size_t n)
{
    std::string s(b.begin() + at, b.begin() + at + n);
    return s.substr(0, s.find('\0'));
}

int get16(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] << 8 | b[at + 1];
}

// A 20-byte title, 31 headers of 30 bytes, the song length and restart bytes, 128 order entries
// and the 4-byte tag: 20 + 930 + 2 + 128 + 4.
constexpr size_t HEADER = 20 + MOD_SAMPLES * 30 + 2 + 128 + 4;  // 1084

}  // namespace

std::vector<uint8_t> write_mod(const Module &m)
{
    std::vector<uint8_t> out;
    put_text(out, m.title, 20);
    for (int i = 0; i < MOD_SAMPLES; i++) {
        static const ModSample none;
        const ModSample &s = i < static_cast<int>(m.samples.size()) ? m.samples[i] : none;
        put_text(out, s.name, 22);
        // Lengths are counted in words, so an odd last byte is dropped; the data loop below writes
        // the same size / 2 * 2 bytes.
        put16(out, static_cast<int>(s.data.size() / 2));
        // The low nibble holds finetunes -8..-1 as 8..15.
        out.push_back(static_cast<uint8_t>(s.finetune & 15));
        out.push_back(static_cast<uint8_t>(s.volume));
        put16(out, s.loop_start / 2);
        // A loop of one word means no loop; read_mod turns a loop of 2 bytes or fewer back into 0.
        put16(out, s.loop_length ? s.loop_length / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(m.orders.size()));
    out.push_back(127);  // no restart: the song ends after its last order
    for (int i = 0; i < 128; i++)
        out.push_back(static_cast<uint8_t>(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0));
    put_text(out, "M.K.", 4);
    for (const ModPattern &p : m.patterns)
        for (int r = 0; r < MOD_ROWS; r++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell &c = p.cells[r][ch];
                // The sample's high nibble joins the 12-bit period in the first two bytes, and its
                // low nibble sits above the effect. Sample 17 at period 428 (0x1AC) gives 0x11,
                // 0xAC, then 0x10 | effect.
                out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8)));
                out.push_back(static_cast<uint8_t>(c.period & 0xFF));
                out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | c.effect));
                out.push_back(static_cast<uint8_t>(c.param));
            }
    // A one-shot sample's first word is what ProTracker repeats after it
    // ends: silence.
    for (const ModSample &s : m.samples)
        for (size_t k = 0; k < s.data.size() / 2 * 2; k++)
            out.push_back(static_cast<uint8_t>(k < 2 && s.loop_length == 0 ? 0 : s.data[k]));
    return out;
}

bool read_mod(const std::vector<uint8_t> &b, Module *m)
{
    // The tag fills bytes 1080..1083, the last four of the header.
    if (b.size() < HEADER || std::string(b.begin() + 1080, b.begin() + 1084) != "M.K.")
        return false;
    m->title = get_text(b, 0, 20);
    m->samples.assign(MOD_SAMPLES, ModSample{});
    std::vector<size_t> lengths(MOD_SAMPLES);
    for (int i = 0; i < MOD_SAMPLES; i++) {
        const size_t at = 20 + i * 30;
        ModSample &s = m->samples[i];
        s.name = get_text(b, at, 22);
        lengths[i] = get16(b, at + 22) * 2;
        // Sign-extends the 4-bit finetune: nibble 15 gives 15 - 16 = -1, and 7 stays 7.
        s.finetune = (b[at + 24] & 15) - (b[at + 24] & 8) * 2;
        s.volume = b[at + 25];
        s.loop_start = get16(b, at + 26) * 2;
        const int loop = get16(b, at + 28) * 2;
        s.loop_length = loop > 2 ? loop : 0;
    }
    const int count = b[950];
    m->orders.assign(b.begin() + 952, b.begin() + 952 + count);
    // The file holds every pattern up to the highest one the order list names, each 1024 bytes (64
    // rows of four 4-byte cells).
    const int patterns = count ? *std::max_element(m->orders.begin(), m->orders.end()) + 1 : 0;
    size_t at = HEADER;
    if (b.size() < at + static_cast<size_t>(patterns) * 1024)
        return false;
    m->patterns.assign(patterns, ModPattern{});
    for (ModPattern &p : m->patterns)
        for (int r = 0; r < MOD_ROWS; r++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++, at += 4) {
                ModCell &c = p.cells[r][ch];
                c.sample = (b[at] & 0xF0) | (b[at + 2] >> 4);
                c.period = (b[at] & 0x0F) << 8 | b[at + 1];
                c.effect = b[at + 2] & 0x0F;
                c.param = b[at + 3];
            }
    // Each sample's data follows the patterns in sample order; a file cut short fails here.
    for (int i = 0; i < MOD_SAMPLES; i++) {
        if (at + lengths[i] > b.size())
            return false;
        m->samples[i].data.assign(b.begin() + at, b.begin() + at + lengths[i]);
        at += lengths[i];
    }
    return true;
}

ModTiming mod_timing(const Module &m)
{
    ModTiming t;
    // ProTracker's starting values: 6 ticks a row at tempo 125, so 120 ms a row.
    int speed = 6, tempo = 125;
    double now = 0;
    long tick = 0;
    for (int order : m.orders) {
        const ModPattern &p = m.patterns[order];
        std::vector<double> rows;
        std::vector<long> ticks;
        std::vector<int> speeds;
        for (int r = 0; r < MOD_ROWS; r++) {
            rows.push_back(now);
            ticks.push_back(tick);
            // Speed and tempo set on a row count from that row on.
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell &c = p.cells[r][ch];
                // F00 is skipped, which keeps the current speed and tempo.
                if (c.effect == 0xF && c.param > 0)
                    (c.param < 32 ? speed : tempo) = c.param;
            }
            speeds.push_back(speed);
            now += speed * 2500.0 / tempo;  // a tick lasts 2.5 / tempo seconds
            tick += speed;
        }
        t.row_ms.push_back(rows);
        t.row_tick.push_back(ticks);
        t.row_speed.push_back(speeds);
    }
    t.end_ms = now;
    t.end_tick = tick;
    return t;
}

int note_index(const std::string &name)
{
    static const char *names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (name.size() < 2)
        return -1;
    // Drops the octave digit and the '-' filler: "C-2" leaves "C" with octave 1, so index 12.
    std::string letters = name.substr(0, name.size() - 1);
    if (!letters.empty() && letters.back() == '-')
        letters.pop_back();
    const int octave = name.back() - '1';
    for (int n = 0; n < 12; n++)
        if (letters == names[n] && octave >= 0 && octave <= 2)
            return octave * 12 + n;
    return -1;
}

int note_period(int index)
{
    static const int PERIODS[36] = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    };
    return PERIODS[index];
}

double play_rate(const ModSample &s, int period)
{
    // The rates of a period-428 note for finetunes 0..7, then -8..-1.
    static const int C2_RATES[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                                     7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};
    // Finetune -1 masks to 15, so 8280 Hz at period 428; at period 214 that doubles to 16560.
    return C2_RATES[s.finetune & 15] * 428.0 / period;
}

int note_delay(const ModCell &c)
{
    // The low nibble of EDx is the delay: 0xD3 waits 3 ticks.
    return c.effect == 0xE && (c.param >> 4) == 0xD ? c.param & 15 : 0;
}
