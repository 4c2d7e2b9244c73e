// The ProTracker "M.K." module format, both ways: the composer writes the
// soundtrack with it and the timing test reads the built file back with it.
// A 4-channel module: a 20-byte title, 31 sample headers, the order list,
// "M.K.", 64-row patterns of four 4-byte cells, then the sample data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int MOD_ROWS = 64;
constexpr int MOD_CHANNELS = 4;
constexpr int MOD_SAMPLES = 31;

struct ModCell {
    int sample = 0, period = 0, effect = 0, param = 0;
};

struct ModPattern {
    ModCell cells[MOD_ROWS][MOD_CHANNELS];
};

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // an even number of bytes
    int volume = 0;            // 0..64
    int loop_start = 0;        // in bytes
    int loop_length = 0;       // in bytes; 0: plays once
    int finetune = 0;          // -8..7, eighths of a semitone
};

struct Module {
    std::string title;
    std::vector<ModSample> samples;  // sample n (1..31) is samples[n - 1]
    std::vector<int> orders;
    std::vector<ModPattern> patterns;
};

std::vector<uint8_t> write_mod(const Module &m);

// Parses a module written by write_mod (or any 4-channel M.K. file); false
// when the bytes are not one.
bool read_mod(const std::vector<uint8_t> &bytes, Module *m);

// The play time of each row and of the song's end, for a module that
// changes speed (effect F below 32) and tempo (F from 32) and breaks or
// jumps nowhere: what a player's clock reads at each row. row_ms[k][r] is
// when row r of order k starts, row_tick[k][r] the tick it starts on and
// row_speed[k][r] how many ticks it lasts.
struct ModTiming {
    std::vector<std::vector<double>> row_ms;
    std::vector<std::vector<long>> row_tick;
    std::vector<std::vector<int>> row_speed;
    double end_ms = 0;
    long end_tick = 0;
};
ModTiming mod_timing(const Module &m);

// ProTracker's notes, C-1 .. B-3 ("C-1", "C#2"): their index 0..35, -1 for
// any other name, and each index's period (C-2, index 12, is 428).
int note_index(const std::string &name);
int note_period(int index);

// The rate, in samples a second, at which a player steps through sample
// `s` for a note of `period`: ProTracker's period 428 plays a sample of
// finetune 0 at 8363 Hz, and each finetune step moves that by an eighth
// of a semitone (the players' table of rates).
double play_rate(const ModSample &s, int period);

// How many ticks a note waits before it starts (effect EDx), 0 for most.
int note_delay(const ModCell &c);
