// The score. Channels: 0 drums (left), 1 bass (right), 2 chords and the
// birds (right), 3 lead (left), so that the two sides carry as much; where
// the drums and the lead rest, the chords are echoed on the lead's channel.
// Shape: a soft intro (chords alone, then bass and hats), the groove and
// the main theme, variations, a break (the first half of the dot scene),
// the climax (the half-resolution tunnel), and a cadence home under the
// credits, whose last chord rings out to the song's end.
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
#include "scenes/dots.h"

namespace {

enum Channel { DRUMS, BASS_CH, CHORDS, LEAD_CH };

[[noreturn]] void fault(const std::string &why)
{
    std::fprintf(stderr, "compose: %s\n", why.c_str());
    std::exit(1);
}

// A note's index (0..35, C-1 .. B-3), or the composition stops.
int note_at(const std::string &name)
{
    const int index = note_index(name);
    if (index < 0)
        fault("bad note '" + name + "'");
    return index;
}

void note(ModPattern &p, int row, int ch, int idx, int sample, int effect = 0, int param = 0)
{
    ModCell &c = p.cells[row][ch];
    c.sample = sample;
    c.period = note_period(idx);
    c.effect = effect;
    c.param = param;
}

// A sample made at the mixer's rate, played at that rate.
void as_made(ModPattern &p, int row, int ch, int sample, int effect = 0, int param = 0)
{
    p.cells[row][ch] = ModCell{sample, MIXER_PERIOD, effect, param};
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
        case 'K': as_made(p, r, DRUMS, KICK); break;
        case 'S': as_made(p, r, DRUMS, SNARE); break;
        case 'g': as_made(p, r, DRUMS, SNARE, 0xC, 18); break;
        case 'h': as_made(p, r, DRUMS, HAT); break;
        case 'o': as_made(p, r, DRUMS, OPEN_HAT); break;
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
            as_made(p, r, DRUMS, k == 0 ? KICK : SNARE, 0xC, volumes[k]);
    }
}

struct Chord {
    const char *root;  // the bass's note
    int sample;        // its arpeggio
};

constexpr Chord Am = {"A-2", chord_sample("Am")}, F = {"F-2", chord_sample("F")}, C = {"C-2", chord_sample("C")},
                G = {"G-2", chord_sample("G")}, Dm = {"D-2", chord_sample("Dm")}, Em = {"E-2", chord_sample("Em")},
                E = {"E-2", chord_sample("E")};

// Bass lines over four chords of 16 rows: one character a row, relative to
// the chord's root: R root, O octave up, F fifth, . hold, - released (faded
// out by the end of the row).
void bass(ModPattern &p, const Chord *chords, const char *line)
{
    for (int r = 0; r < MOD_ROWS; r++) {
        const Chord &ch = chords[r / 16];
        const int root = note_at(ch.root);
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
        as_made(p, r, CHORDS, ch.sample, volume ? 0xC : 0, volume);
    }
}

// The chords echoed on the left, `offset` rows after each strike on the
// right, at `volume`: on the lead's channel, where the lead rests, so that a
// passage without drums or lead does not sit on one side.
void echo(ModPattern &p, const Chord *chords, int every, int offset, int volume)
{
    for (int r = offset; r < MOD_ROWS; r += every)
        as_made(p, r, LEAD_CH, chords[r / 16].sample, 0xC, volume);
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
            note(p, r, LEAD_CH, note_at(tok), sample);
        r++;
    }
}

constexpr double TICK_MS = 2500.0 / TEMPO;
constexpr double ROW_MS = SPEED * TICK_MS;
// How fast the last chord dies away: from its full level to silence over
// the credits' last 3.84 s.
constexpr double RING_DB_PER_S = 11;

// The last chord rings out: from row `from` to the end of the pattern, the
// volume that channel `ch` has on that row falls as a struck string's does,
// by `db_per_s` every second, and is gone by the pattern's end. Where the
// fall comes to less than a slide's smallest step (a unit a tick) the rows
// take fine slides (a unit a row), so that the tail fades as smoothly as the
// body; the last units go on the final rows.
void ring_out(ModPattern &p, const std::vector<ModSample> &samples, int ch, int from, double db_per_s)
{
    const ModCell &start = p.cells[from][ch];
    int volume = start.effect == 0xC ? start.param : samples[start.sample - 1].volume;
    const double v0 = volume;
    for (int r = from + 1; r < MOD_ROWS && volume > 0; r++) {
        const double t = (r + 1 - from) * ROW_MS / 1000;
        const int left = MOD_ROWS - r;  // rows to go, this one included
        int target = static_cast<int>(std::lround(v0 * std::pow(10.0, -db_per_s * t / 20)));
        target = std::min(target, left - 1);  // the tail needs a row a unit
        const int fall = volume - std::max(target, 0);
        if (fall >= SPEED - 1) {
            const int slide = std::min(15, fall / (SPEED - 1));
            effect(p, r, ch, 0xA, slide);
            volume -= slide * (SPEED - 1);
        } else if (fall > 0) {
            effect(p, r, ch, 0xE, 0xB0 | fall);
            volume -= fall;
        }
    }
    if (volume > 0)
        fault("the last chord is still sounding at the song's end on channel " + std::to_string(ch + 1));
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
// The credits' line: the theme's first phrase coming home, over a cadence
// (F, then E, the home key's dominant), to A.
const char *CODA =
    "E-3 . . . . . . . D-3 . . . C-3 . . . "
    "C-3 . . . . . . . B-2 . . . G#2 . . . "
    "A-2 . . . . . . . . . . . . . . . "
    ". . . . . . . . . . . . . . . . ";

// The birds' beak rhythm of the dot scene (src/scenes/dots.h): BEAK_STEPS
// steps of BEAK_CYCLE_MS / BEAK_STEPS ms, from the start of the scene's
// second half.
const uint8_t BEAK_PATTERN[BEAK_STEPS] = {
#include "data/beak_pattern.inc"
};
constexpr double CYCLE_MS = BEAK_CYCLE_MS;

bool beak_open(int step)
{
    return BEAK_PATTERN[((step % BEAK_STEPS) + BEAK_STEPS) % BEAK_STEPS] != 0;
}

// A call at time t (ms from the start of the pair of patterns): on the row
// that holds it, delayed (effect EDx) to the first tick not before t, so
// that no call starts before the beaks open.
void call_at(ModPattern pats[2], double t, int call)
{
    int row = static_cast<int>(t / ROW_MS);
    int ticks = static_cast<int>(std::ceil((t - row * ROW_MS) / TICK_MS - 1e-9));
    if (ticks >= SPEED)
        row++, ticks = 0;
    ModPattern &p = pats[row / MOD_ROWS];
    as_made(p, row % MOD_ROWS, CHORDS, call, ticks ? 0xE : 0, ticks ? 0xD0 | ticks : 0);
}

// The birds sing in the two patterns from `pats`: a call at every opening
// of the beaks (step s opens at ceil(s * BEAK_CYCLE_MS / BEAK_STEPS) ms), and one more every
// row while they stay open.
void birds(ModPattern pats[2])
{
    int call = 0;
    const int steps = static_cast<int>(2 * MOD_ROWS * ROW_MS * BEAK_STEPS / CYCLE_MS);
    for (int s = 0; s < steps; s++) {
        if (!beak_open(s) || beak_open(s - 1))
            continue;
        int end = s;
        while (beak_open(end + 1) && end + 1 < steps)
            end++;
        const double opens = std::ceil(s * CYCLE_MS / BEAK_STEPS);
        const double shuts = std::ceil((end + 1) * CYCLE_MS / BEAK_STEPS);
        for (double t = opens; t == opens || t < shuts - ROW_MS / 2; t += ROW_MS)
            call_at(pats, t, BIRD + call++ % BIRD_CALLS);
    }
}

}  // namespace

std::vector<ModPattern> make_patterns(const std::vector<ModSample> &samples)
{
    std::vector<ModPattern> pats(ORDERS);
    const Chord prog1[4] = {Am, F, C, G};
    const Chord prog2[4] = {F, G, Em, Am};
    const Chord prog3[4] = {Dm, Am, F, E};

    // Scene 1, plasma: the chords alone and soft, echoed from side to side,
    // then bass and hats.
    arps(pats[0], prog1, 8, 22);
    echo(pats[0], prog1, 8, 4, 18);
    arps(pats[1], prog1, 8, 18);
    echo(pats[1], prog1, 8, 4, 36);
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
            drums(pats[k], k < 16 ? "K.......h.......K.......h...h..." : "K.h.h.h.S.h.h.h.K.h.h.K.S.h.h.hh");
        bass(pats[k], prog1, "R...........F...");
    }
    arps(pats[14], prog1, 16, 14);
    echo(pats[14], prog1, 16, 8, 40);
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

    // Credits: the theme's first phrase comes home over a cadence, and on
    // row 32 the home chord, A minor, is struck and rings out to the end,
    // the bass and the lead holding its root with it (ring_out, once the
    // levels are set).
    const Chord coda[4] = {Am, F, E, Am};
    drums(pats[20], "K.......h.......", 0, 32);
    for (int r : {0, 8, 16, 24})
        note(pats[20], r, BASS_CH, note_at(coda[r / 8].root), BASS);
    note(pats[20], 32, BASS_CH, note_at(Am.root), BASS);
    for (int r = 0; r < 32; r += 8)
        as_made(pats[20], r, CHORDS, coda[r / 8].sample);
    as_made(pats[20], 32, CHORDS, HOME_CHORD);
    melody(pats[20], LEAD, CODA);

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
    static const int LEVELS[ORDERS] = {100, 80, 70, 70, 85, 85, 90, 90, 80, 80, 95, 95,
                                       62, 62, 55, 65, 85, 85, 100, 100, 80};
    for (int k = 0; k < ORDERS; k++)
        level(pats[k], samples, LEVELS[k]);
    for (int ch = BASS_CH; ch < MOD_CHANNELS; ch++)
        ring_out(pats[ORDERS - 1], samples, ch, 32, RING_DB_PER_S);

    // The bass and the lead glide from note to note; drums, chords and
    // birds strike each note anew.
    articulate(pats, samples, {false, true, false, true});
    return pats;
}
