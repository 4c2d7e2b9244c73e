// quillmoss-capture's parts, one file a concern: options.cpp (the command
// line), main.cpp, plan.cpp (frame times, sizes, the room check), progress.cpp,
// one_frame.cpp (--at), sheet.cpp (--sheet), y4m.cpp (--y4m), video.cpp
// (--video, through ffmpeg) and png_frames.cpp (-o DIR).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct Options {
    bool at_given = false, fps_given = false, from_given = false, to_given = false, threads_given = false;
    bool silent = false;  // --silent: a video without sound when the song cannot be had
    int32_t at = 0, from = 0, to = 0;
    int fps = 60, scale = 1, threads = 0;
    std::string output, audio, sheet, y4m, video, preset;
    std::string song;  // where the song was found; "" when nowhere
};

// Where the song is, as the show and its launcher find it: in the working
// folder, beside the program (the Windows zip) or in the installed
// share/quillmoss beside the program's bin/; "" when in none of them.
std::string find_song();

// The command line, checked; usage errors end the process with status 2.
Options parse(int argc, char *argv[]);
[[noreturn]] void usage_error(const std::string &why);
// A failure: one line on stderr, status 1.
[[noreturn]] void fatal(const std::string &why);

// Frame n of a sequence is drawn at from + floor(n * 1000 / fps).
int64_t frame_time(const Options &o, int64_t n);
// The number of frames n with frame_time(n) < to.
int64_t frame_count(const Options &o);

// A sequence's bytes, as planned before it starts.
struct Plan {
    int64_t frames = 0;
    long long bytes = 0;  // estimated for PNG and MP4, exact for Y4M and WAV
    std::string where;    // the folder or file whose file system must hold them
};
std::string y4m_header(const Options &o);
long long wav_bytes(const Options &o);
// Prints the plan; refuses one that cannot fit on the output's file system.
void check_plan(const Options &o, const Plan &plan, const char *what);
// The message and status 130 of a run ended by Ctrl-C or SIGTERM.
int interrupted_exit(int64_t done, int64_t total);

// A progress line on stderr: redrawn in place on a terminal, every 5 s else.
class Progress {
public:
    explicit Progress(int64_t total);
    void update(int64_t done, bool last = false);

private:
    int64_t total_;
    double started_, shown_ = 0;
    bool tty_;
};

// The outputs.
int capture_one(const Options &o);
int capture_sheet(const Options &o);
int capture_sequence(Options o);
bool write_y4m(FILE *f, const Options &o, int64_t total, int64_t *done);
int capture_y4m(const Options &o, int64_t total);
int capture_video(const Options &o, int64_t total, bool have_song);
int capture_pngs(const Options &o, int64_t total);
