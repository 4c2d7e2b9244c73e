// The score. Channels: 0 drums (left), 1 bass (right), 2 chords and the
// birds (right), 3 lead (left), so that the two sides carry as much.
// Shape: a quiet intro (chords alone, then bass and hats), the groove and
// the main theme, variations, a break (the first half of the dot scene),
// the climax (the half-resolution tunnel), and one fade under the credits.
// A drum fill closes every section. Notes end where the next one starts or
// at a release mark; articulation.cpp makes every end soft.
#include "score.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "articulation.h"
#include "samples.h"

namespace {

enum Channel { DRUMS, BASS_CH, CHORDS, LEAD_CH };

// ProTracker periods, C-1 .. B-3; C-2 (428) plays a sample at 8363 Hz.
const int PERIODS[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

[[noreturn]] void fault(const std::string &why)
{
    std::fprintf(stderr, "compose: %s\n", why.c_str());
    std::exit(1);
}

// "C-1" .. "B-3", "C#2": note index 0..35.
int note_index(const std::string &name)
{
    static const char *names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::string letters = name.substr(0, name.size() - 1);
    if (!letters.empty() && letters.back() == '-')
        letters.pop_back();
    const int octave = name.back() - '1';
    for (int n = 0; n < 12; n++)
        if (letters == names[n] && octave >= 0 && octave <= 2)
            return octave * 12 + n;
    fault("bad note '" + name + "'");
}

void note(ModPattern &p, int row, int ch, int idx, int sample, int effect = 0, int param = 0)
{
    ModCell &c = p.cells[row][ch];
    c.sample = sample;
    c.period = PERIODS[idx];
    c.effect = effect;
    c.param = param;
}

void one_shot(ModPattern &p, int row, int ch, int sample, int effect = 0, int param = 0)
{
    ModCell &c = p.cells[row][ch];
    c = ModCell{sample, ONE_SHOT_PERIOD, effect, param};
}

void effect(ModPattern &p, int row, int ch, int fx, int param)
{
    p.cells[row][ch].effect = fx;
    p.cells[row][ch].param = param;
}

// Sets speed or tempo on a row, on the drums: their notes end by themselves,
// so their effect column is never needed for a fade or a glide. A drum
// there plays at its own volume.
void set_speed(ModPattern &p, int row, int value)
{
    ModCell &c = p.cells[row][DRUMS];
    if (c.effect != 0 && c.effect != 0xC)
        fault("the drums' effect column is taken where the speed changes, row " + std::to_string(row));
    c.effect = 0xF;
    c.param = value;
}

// Drum lines, one character a row, repeated over the pattern:
// K kick, S snare, h closed hat, o open hat, g ghost snare, . rest.
void drums(ModPattern &p, const char *line, int from = 0, int to = MOD_ROWS)
{
    const int n = static_cast<int>(std::strlen(line));
    for (int r = from; r < to; r++) {
        p.cells[r][DRUMS] = ModCell{};
        switch (line[(r - from) % n]) {
        case 'K': one_shot(p, r, DRUMS, KICK); break;
        case 'S': one_shot(p, r, DRUMS, SNARE); break;
        case 'g': one_shot(p, r, DRUMS, SNARE, 0xC, 18); break;
        case 'h': one_shot(p, r, DRUMS, HAT); break;
        case 'o': one_shot(p, r, DRUMS, OPEN_HAT); break;
        default: break;
        }
    }
}

// The last bar before a scene change: a snare fill rising in volume.
void fill(ModPattern &p)
{
    static const int volumes[8] = {24, 0, 30, 36, 42, 48, 56, 64};
    for (int k = 0; k < 8; k++) {
        const int r = 56 + k;
        p.cells[r][DRUMS] = ModCell{};
        if (volumes[k])
            one_shot(p, r, DRUMS, k == 0 ? KICK : SNARE, 0xC, volumes[k]);
    }
}

struct Chord {
    const char *root;  // bass note, octave 1
    int arpeggio;      // the minor or the major chord's sample
    const char *arp_base;
};

const Chord Am = {"A-1", MINOR_CHORD, "A-2"}, F = {"F-1", MAJOR_CHORD, "F-2"}, C = {"C-2", MAJOR_CHORD, "C-3"},
            G = {"G-1", MAJOR_CHORD, "G-2"}, Dm = {"D-2", MINOR_CHORD, "D-2"}, Em = {"E-1", MINOR_CHORD, "E-2"},
            E = {"E-1", MAJOR_CHORD, "E-2"};

// Bass lines over four chords of 16 rows: one character a row, relative to
// the chord's root: R root, O octave up, F fifth, . hold, - released (faded
// out by the end of the row).
void bass(ModPattern &p, const Chord *chords, const char *line)
{
    for (int r = 0; r < MOD_ROWS; r++) {
        const Chord &ch = chords[r / 16];
        const int root = note_index(ch.root);
        switch (line[r % 16]) {
        case 'R': note(p, r, BASS_CH, root, BASS); break;
        case 'O': note(p, r, BASS_CH, root + 12, BASS); break;
        case 'F': note(p, r, BASS_CH, root + 7, BASS); break;
        case '-': release(p, r, BASS_CH); break;
        default: break;
        }
    }
}

// Arpeggiated chords, struck every `every` rows, at `volume` (the sample's
// own when 0); each fades out just before the next.
void arps(ModPattern &p, const Chord *chords, int every, int volume = 0)
{
    for (int r = 0; r < MOD_ROWS; r += every) {
        const Chord &ch = chords[r / 16];
        note(p, r, CHORDS, note_index(ch.arp_base), ch.arpeggio, volume ? 0xC : 0, volume);
    }
}

// A section's loudness: every note that sets no other effect starts at
// `percent` of its instrument's volume, and set volumes are scaled alike.
void level(ModPattern &p, const std::vector<ModSample> &samples, int percent)
{
    for (auto &row : p.cells)
        for (ModCell &c : row) {
            if (!c.period || !c.sample)
                continue;
            const int own = samples[c.sample - 1].volume;
            if (c.effect == 0 && c.param == 0 && own * percent / 100 != own)
                c.effect = 0xC, c.param = own * percent / 100;
            else if (c.effect == 0xC)
                c.param = c.param * percent / 100;
        }
}

// A melody line: whitespace-separated tokens, one a row; a note name, "."
// to hold, "-" to release the note (faded out by the end of the row), "~"
// to hold with vibrato.
void melody(ModPattern &p, int sample, const char *text)
{
    int r = 0;
    const char *s = text;
    while (*s && r < MOD_ROWS) {
        while (*s == ' ' || *s == '\n')
            s++;
        if (!*s)
            break;
        std::string tok;
        while (*s && *s != ' ' && *s != '\n')
            tok += *s++;
        if (tok == "-")
            release(p, r, LEAD_CH);
        else if (tok == "~")
            effect(p, r, LEAD_CH, 0x4, 0x34);
        else if (tok != ".")
            note(p, r, LEAD_CH, note_index(tok), sample);
        r++;
    }
}

// Volume slide down on a channel for the rows given (the fade of the
// outro), where the effect column is free.
void fade(ModPattern &p, int ch, int from, int to, int speed)
{
    for (int r = from; r < to; r++)
        if (p.cells[r][ch].effect == 0)
            effect(p, r, ch, 0xA, speed);
}

const char *THEME_A1 =
    "E-3 . . . D-3 . C-3 . D-3 . E-3 . . . A-2 . "
    "C-3 . . . . . A-2 . C-3 . D-3 . C-3 . A-2 . "
    "G-2 . . . C-3 . E-3 . G-3 . . . E-3 . D-3 . "
    "D-3 . . . ~ . B-2 . G-2 . . . B-2 . D-3 . ";
const char *THEME_A2 =
    "E-3 . . . D-3 . C-3 . D-3 . E-3 . G-3 . E-3 . "
    "F-3 . . . E-3 . C-3 . A-2 . . . C-3 . D-3 . "
    "E-3 . . . ~ . C-3 . G-2 . C-3 . E-3 . G-3 . "
    "A-3 . . . G-3 . ~ . D-3 . . . B-2 . - . ";
// The theme an octave's leap higher and busier, over the same chords, for
// the second half of the trails.
const char *THEME_A3 =
    "A-3 . G-3 . E-3 . C-3 . E-3 . A-3 . G-3 . E-3 . "
    "F-3 . A-3 . C-3 . A-2 . C-3 . F-3 . E-3 . C-3 . "
    "G-3 . E-3 . C-3 . E-3 . G-3 . ~ . E-3 . C-3 . "
    "D-3 . B-2 . G-2 . B-2 . D-3 . G-3 . ~ . - . ";
const char *THEME_B1 =
    "A-2 . C-3 . F-3 . ~ . E-3 . C-3 . A-2 . - . "
    "B-2 . D-3 . G-3 . ~ . F-3 . D-3 . B-2 . - . "
    "G-2 . B-2 . E-3 . ~ . D-3 . B-2 . G-2 . B-2 . "
    "C-3 . . . A-2 . . . E-3 . ~ . . . - . ";
const char *THEME_B2 =
    "C-3 . F-3 . A-3 . ~ . G-3 . F-3 . C-3 . - . "
    "D-3 . G-3 . B-3 . ~ . A-3 . G-3 . D-3 . - . "
    "B-2 . E-3 . G-3 . ~ . F#3 . E-3 . B-2 . G-2 . "
    "A-2 . C-3 . E-3 . A-3 . ~ . . . . . - . ";
const char *THEME_C =
    "F-3 . . . ~ . . . E-3 . . . D-3 . . . "
    "E-3 . . . ~ . . . C-3 . . . A-2 . . . "
    "A-2 . C-3 . F-3 . . . E-3 . D-3 . C-3 . . . "
    "B-2 . . . G#2 . . . E-2 . ~ . . . - . ";
const char *RIFF_D =
    "A-2 . A-3 . E-3 . A-2 . G-3 . E-3 . C-3 . D-3 . "
    "F-2 . F-3 . C-3 . F-2 . E-3 . C-3 . A-2 . C-3 . "
    "C-3 . C-3 . G-2 . C-3 . E-3 . G-3 . E-3 . D-3 . "
    "G-2 . G-3 . D-3 . G-2 . B-2 . D-3 . F-3 . D-3 . ";
const char *OUTRO =
    "E-3 . . . . . . . D-3 . . . C-3 . . . "
    "C-3 . . . . . . . A-2 . . . . . . . "
    "A-2 . . . . . . . . . . . . . . . "
    ". . . . . . . . . . . . . . . . ";

// The birds' beak rhythm of the dot scene: 64 steps of 3835/64 ms, from the
// start of the scene's second half.
const uint8_t BEAK_PATTERN[64] = {
#include "data/beak_pattern.inc"
};
constexpr double BEAK_CYCLE_MS = 3835;
constexpr int BEAK_STEPS = 64;
constexpr double TICK_MS = 2500.0 / TEMPO;
constexpr double ROW_MS = SPEED * TICK_MS;

bool beak_open(int step)
{
    return BEAK_PATTERN[((step % BEAK_STEPS) + BEAK_STEPS) % BEAK_STEPS] != 0;
}

// A call at time t (ms from the start of the pair of patterns): on the row
// that holds it, delayed (effect EDx) to the first tick not before t, so
// that no call starts before the beaks open.
void call_at(ModPattern pats[2], double t, int pitch)
{
    int row = static_cast<int>(t / ROW_MS);
    int ticks = static_cast<int>(std::ceil((t - row * ROW_MS) / TICK_MS - 1e-9));
    if (ticks >= SPEED)
        row++, ticks = 0;
    ModPattern &p = pats[row / MOD_ROWS];
    note(p, row % MOD_ROWS, CHORDS, pitch, BIRD, ticks ? 0xE : 0, ticks ? 0xD0 | ticks : 0);
}

// The birds sing in the two patterns from `pats`: a call at every opening
// of the beaks (step s opens at ceil(s * 3835 / 64) ms), and one more every
// row while they stay open.
void birds(ModPattern pats[2])
{
    static const char *pitches[3] = {"C-2", "D-2", "A#1"};
    int call = 0;
    const int steps = static_cast<int>(2 * MOD_ROWS * ROW_MS * BEAK_STEPS / BEAK_CYCLE_MS);
    for (int s = 0; s < steps; s++) {
        if (!beak_open(s) || beak_open(s - 1))
            continue;
        int end = s;
        while (beak_open(end + 1) && end + 1 < steps)
            end++;
        const double opens = std::ceil(s * BEAK_CYCLE_MS / BEAK_STEPS);
        const double shuts = std::ceil((end + 1) * BEAK_CYCLE_MS / BEAK_STEPS);
        for (double t = opens; t == opens || t < shuts - ROW_MS / 2; t += ROW_MS)
            call_at(pats, t, note_index(pitches[call++ % 3]));
    }
}

}  // namespace

std::vector<ModPattern> make_patterns(const std::vector<ModSample> &samples)
{
    std::vector<ModPattern> pats(ORDERS);
    const Chord prog1[4] = {Am, F, C, G};
    const Chord prog2[4] = {F, G, Em, Am};
    const Chord prog3[4] = {Dm, Am, F, E};
    const Chord outro[4] = {Am, F, C, Am};

    // Scene 1, plasma: the chords alone and soft, then bass and hats.
    arps(pats[0], prog1, 16, 12);
    arps(pats[1], prog1, 8, 20);
    bass(pats[1], prog1, "R.......R...F...");
    drums(pats[1], "....h.......h.hh", 32);

    // Scene 2, flower tunnel: the groove and the main theme.
    for (int k : {2, 3}) {
        drums(pats[k], "K.h.S.h.K.hKS.ho");
        bass(pats[k], prog1, "R.R-O.R-R.F-O.R-");
        arps(pats[k], prog1, 4);
    }
    melody(pats[2], LEAD, THEME_A1);
    melody(pats[3], LEAD, THEME_A2);

    // Scene 3, bars: a new progression and theme.
    for (int k : {4, 5}) {
        drums(pats[k], "K.hhS.hgK.hKS.hh");
        bass(pats[k], prog2, "R-RO-RF-R-RO-FO-");
        arps(pats[k], prog2, 8);
    }
    melody(pats[4], LEAD, THEME_B1);
    melody(pats[5], LEAD, THEME_B2);

    // Scene 4, rotozoomer: a riff doubled by fast chords, broken beat.
    for (int k : {6, 7}) {
        drums(pats[k], "K..hS.K.h.K.S.hoK.hhS..KK.h.S.hS");
        bass(pats[k], prog1, "R.OR.OR.R.OR.FO.");
        arps(pats[k], prog1, 2);
    }
    melody(pats[6], LEAD, RIFF_D);
    melody(pats[7], LEAD, THEME_A2);

    // Scene 5, trails and greetings: the theme returns, then climbs.
    for (int k : {8, 9, 10, 11}) {
        drums(pats[k], k % 2 ? "K.h.S.h.K.hKS.ho" : "K.hhS.h.K.hKS.hh");
        bass(pats[k], prog1, k < 10 ? "R.R-O.R-R.F-O.R-" : "ROROFORORORFOFRO");
        arps(pats[k], prog1, k < 10 ? 4 : 2);
    }
    melody(pats[8], LEAD, THEME_A1);
    melody(pats[9], LEAD, THEME_A2);
    melody(pats[10], LEAD, THEME_A3);
    melody(pats[11], LEAD, THEME_A2);

    // Scene 6, twister: half time, a darker progression.
    for (int k : {12, 13}) {
        drums(pats[k], "K.h.h.h.S.h.h.hoK.h.K.h.S.h.h.hh");
        bass(pats[k], prog3, "R.......F...O...");
        arps(pats[k], prog3, 8);
        melody(pats[k], LEAD, THEME_C);
    }

    // Scene 7, dots: the break, sparse and soft; in the second half the
    // birds sing over the returning groove.
    for (int k : {14, 15, 16, 17}) {
        if (k >= 15)
            drums(pats[k], k < 16 ? "K.......h.......K.......h...h..." : "K...h...S...h...K...h.K.S...h.hh");
        bass(pats[k], prog1, "R...........F...");
    }
    arps(pats[14], prog1, 16, 16);
    arps(pats[15], prog1, 8, 24);
    melody(pats[15], LEAD, OUTRO);
    melody(pats[16], LEAD, THEME_A1);
    melody(pats[17], LEAD, THEME_A2);
    birds(&pats[BIRD_PATTERN]);

    // Scene 8, half-resolution tunnel: the climax, everything at once.
    for (int k : {18, 19}) {
        drums(pats[k], "K.hKS.hhK.hKS.hoK.hKS.hhK.KKS.SS");
        bass(pats[k], prog2, "ROROFORORORFOFRO");
        arps(pats[k], prog2, 2);
    }
    melody(pats[18], LEAD, THEME_B1);
    melody(pats[19], LEAD, THEME_B2);

    // Credits: the chords and the theme's first phrase, then one fade: no
    // note starts after row 40, where every channel slides down to silence.
    drums(pats[20], "K.......h.......", 0, 40);
    bass(pats[20], outro, "R.......R.......");
    arps(pats[20], outro, 8);
    melody(pats[20], LEAD, OUTRO);
    for (int r = 40; r < MOD_ROWS; r++)
        for (int ch = 0; ch < MOD_CHANNELS; ch++)
            pats[20].cells[r][ch] = ModCell{};
    for (int ch = 0; ch < MOD_CHANNELS; ch++)
        fade(pats[20], ch, 40, MOD_ROWS, 0x01);

    // A fill closes every section but the last.
    for (int k : {1, 3, 5, 7, 11, 13, 17, 19})
        fill(pats[k]);

    // Speed and tempo, then one tick less in every second pattern.
    set_speed(pats[0], 0, SPEED);
    set_speed(pats[0], 1, TEMPO);
    for (int k = 1; k < ORDERS - 1; k += 2) {
        set_speed(pats[k], MOD_ROWS - 1, SPEED - 1);
        set_speed(pats[k + 1], 0, SPEED);
    }

    // The shape: each section's loudness, in percent of the instruments'.
    static const int LEVELS[ORDERS] = {100, 70, 75, 75, 80, 80, 90, 90, 85, 85, 95, 95,
                                       70, 70, 45, 55, 80, 80, 100, 100, 75};
    for (int k = 0; k < ORDERS; k++)
        level(pats[k], samples, LEVELS[k]);

    // The bass and the lead glide from note to note; drums, chords and
    // birds strike each note anew.
    articulate(pats, samples, {false, true, false, true});
    return pats;
}
