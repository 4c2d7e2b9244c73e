// The composer's articulation pass on small scores: glides on the legato
// channels, fades that reach silence before the next note, release marks,
// room left between fades that meet at one tick, and the fault when a note
// cannot be faded in time. With a full-scale sample, libmikmod's mixer
// turns a volume slide of r units a tick into a step of r * 0.373 / 64 of
// full scale on the channel's side (a third of that on the other); one
// fade, or fades together, must keep it under 0.02 of full scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "articulation.h"

namespace {

constexpr int LOOPED = 1, SHORT = 2;  // sample numbers

// The step a slide of `units` a tick makes with the full-scale sample.
double step_of(double units)
{
    return units * 0.373 / 64;
}
constexpr int SPEED = 6;              // the speed the pass assumes with no F effect

std::vector<ModSample> samples()
{
    ModSample looped{"square", std::vector<int8_t>(64), 64, 0, 64};
    for (size_t i = 0; i < looped.data.size(); i++)
        looped.data[i] = i % 32 < 16 ? 127 : -127;
    ModSample short_one{"blip", std::vector<int8_t>(64, 0), 64, 0, 0};  // 64 bytes: under a tick
    return {looped, short_one};
}

ModCell note(int sample, int volume = 0)
{
    return ModCell{sample, 428, volume ? 0xC : 0, volume};
}

// The volume units a channel slides down on a row's ticks 1..5.
int slide_units(const ModCell &c)
{
    return (c.effect == 0xA || c.effect == 0x5) ? (c.param & 15) * (SPEED - 1) : 0;
}

std::vector<ModPattern> song_of(int patterns = 1)
{
    return std::vector<ModPattern>(patterns);
}

TEST(Articulation, LegatoNotesGlideAtTheSameVolumeAndStrikeAnewAtAnother)
{
    std::vector<ModPattern> song = song_of();
    ModPattern &p = song[0];
    p.cells[0][1] = note(LOOPED, 40);
    p.cells[4][1] = ModCell{LOOPED, 320, 0xC, 40};  // same volume: glides
    p.cells[12][1] = ModCell{LOOPED, 428, 0xC, 20}; // another volume: faded, then struck
    p.cells[20][1] = ModCell{0, 0, 0xA, 0};         // released
    articulate(song, samples(), {false, true, false, false});

    EXPECT_EQ(p.cells[4][1].sample, 0);
    EXPECT_EQ(p.cells[4][1].period, 320);
    EXPECT_EQ(p.cells[4][1].effect, 0x3);
    EXPECT_EQ(p.cells[4][1].param, 0xFF);
    EXPECT_EQ(p.cells[12][1].sample, LOOPED);
    EXPECT_EQ(p.cells[12][1].effect, 0xC);
    int before = 0, after = 0;
    for (int r = 0; r < 12; r++)
        before += slide_units(p.cells[r][1]);
    for (int r = 12; r <= 20; r++)
        after += slide_units(p.cells[r][1]);
    EXPECT_GE(before, 40) << "the first note still sounds when the second is struck";
    EXPECT_GE(after, 20) << "the release leaves the note sounding";
    for (int r = 21; r < MOD_ROWS; r++)
        EXPECT_EQ(p.cells[r][1].effect, 0) << "row " << r << ": a fade after the release";
    for (const auto &row : p.cells)
        EXPECT_LT(step_of(slide_units(row[1]) / (SPEED - 1.0)), 0.02) << "a slide too steep for one tick";
}

// Whatever sounds is faded before any other note; on a channel that does
// not glide, the same sample too. Each case: where the notes fall, and the
// rows the fade may take.
TEST(Articulation, EveryNoteFadesOutBeforeTheNextStarts)
{
    struct Case {
        const char *what;
        int channel, first, second, second_sample, volume;
        bool legato;
    } cases[] = {
        {"chords, struck again", 2, 0, 8, LOOPED, 26, false},
        {"a one-shot after a looped note", 2, 0, 4, SHORT, 40, false},
        {"a note at the sample's volume, fading from its own row", 1, 0, 5, LOOPED, 0, false},
        {"a legato channel, another sample", 3, 0, 16, SHORT, 44, true},
    };
    for (const Case &c : cases) {
        std::vector<ModPattern> song = song_of();
        ModPattern &p = song[0];
        p.cells[c.first][c.channel] = note(LOOPED, c.volume);
        p.cells[c.second][c.channel] = note(c.second_sample);
        release(p, MOD_ROWS - 1, c.channel);  // a song ends in silence
        std::vector<bool> legato(MOD_CHANNELS);
        legato[c.channel] = c.legato;
        articulate(song, samples(), legato);
        int units = 0;
        for (int r = c.first; r < c.second; r++)
            units += slide_units(p.cells[r][c.channel]);
        // A note whose fade needs its own row plays at the sample's volume.
        const int volume = p.cells[c.first][c.channel].effect == 0xC ? c.volume : 64;
        EXPECT_GE(units, volume) << c.what;
        EXPECT_EQ(p.cells[c.second][c.channel].sample, c.second_sample) << c.what;
    }
}

// Two fades that must end at the same row on one side, with rows to spare:
// the second leaves room for the first, so that at no tick do both slide
// by more than a side can take; the same for a fade on the other side,
// which is heard there at a third.
TEST(Articulation, FadesAtOneTickLeaveRoomForEachOther)
{
    for (int other : {2, 3}) {
        std::vector<ModPattern> song = song_of();
        ModPattern &p = song[0];
        p.cells[0][1] = note(LOOPED, 30);
        p.cells[0][other] = note(LOOPED, 30);
        p.cells[16][1] = note(SHORT);
        p.cells[16][other] = note(SHORT);
        articulate(song, samples(), {false, false, false, false});
        for (int r = 0; r < 16; r++) {
            const double a = slide_units(p.cells[r][1]) / (SPEED - 1.0);
            const double b = slide_units(p.cells[r][other]) / (SPEED - 1.0);
            const double right = other == 2 ? a + b : a + b / 3, left = other == 2 ? (a + b) / 3 : b + a / 3;
            EXPECT_LT(step_of(std::max(left, right)), 0.02) << "channels 1 and " << other << " at row " << r;
        }
    }
}

TEST(Articulation, ANoteThatCannotBeFadedInTimeStopsTheComposer)
{
    std::vector<ModPattern> song = song_of();
    song[0].cells[0][2] = note(LOOPED);  // at 64, one row to fade in
    song[0].cells[1][2] = note(SHORT);
    EXPECT_EXIT(articulate(song, samples(), {false, false, false, false}), testing::ExitedWithCode(1),
                "order 0 row 0 channel 3: no room to fade out the note before in time");
}

}  // namespace
