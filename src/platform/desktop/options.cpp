/*
 * Reads the command line into DisplayOptions through the OPTIONS table, where each row names an
 * option, says whether it takes a value and holds a lambda that applies it. The same table prints
 * the usage line and the aligned help, so a new row appears in both. --help and --version write
 * and exit from inside parse_options. Any bad input prints the reason and the usage on standard
 * error and exits with status 2.
 */
#include "platform/desktop/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "song/song.h"

#ifndef QUILLMOSS_VERSION
#define QUILLMOSS_VERSION "unknown"
#endif

namespace {

// Declared ahead because the OPTIONS lambdas call them before their definitions.
[[noreturn]] void exit_after_writing(const char *what);
[[noreturn]] void usage_error(const std::string &why);
int parse_scale(const char *text);

// Every option, once: its value's name (none for a switch), its help (a
// line, or several), and what it does. The usage line and the help are
// printed from this table and the command line read by it.
struct OptionRow {
    const char *name;
    // Null for a switch; otherwise parse_options takes a value, either after "=" or from the next
    // argument.
    const char *value;
    std::string help;
    // Called once for each occurrence, so a repeated option keeps its last value: "--scale 2
    // --scale 3" gives 3.
    void (*take)(DisplayOptions &o, const char *value);
};

void print_usage(FILE *to);

const OptionRow OPTIONS[] = {
    {"--scale", "K|auto",
     "a window K times the 160 x 128 picture, K = 1.." + std::to_string(MAX_WINDOW_SCALE) +
         "; auto: the\nlargest that fits in half the screen's height (default 1;\n"
         "auto when the installed quillmoss launcher starts it)",
     [](DisplayOptions &o, const char *v) { o.scale = parse_scale(v); }},
    {"--fullscreen", nullptr,
     "the whole screen, the largest scale that fits, on black\n(a --scale given with it is not used)",
     [](DisplayOptions &o, const char *) { o.fullscreen = true; }},
    {"--help", nullptr, "this text",
     [](DisplayOptions &, const char *) {
         print_usage(stdout);
         exit_after_writing("the help");
     }},
    {"--version", nullptr, "the version",
     [](DisplayOptions &, const char *) {
         std::printf("quillmoss %s\n", QUILLMOSS_VERSION);
         exit_after_writing("the version");
     }},
};

void print_usage(FILE *to)
{
    std::fprintf(to, "usage: quillmoss");
    for (const OptionRow &r : OPTIONS)
        std::fprintf(to, r.value ? " [%s %s]" : " [%s]", r.name, r.value);
    std::fprintf(to, "\n\nPlays the Quillmoss demo: procedural effects in four greys, with its own music.\n\n");
    const auto left = [](const OptionRow &r) { return std::string(r.name) + (r.value ? std::string(" ") + r.value : ""); };
    // The widest left column, "--scale K|auto" at 14 characters, pads every row so the help texts
    // line up.
    size_t width = 0;
    for (const OptionRow &r : OPTIONS)
        width = std::max(width, left(r).size());
    for (const OptionRow &r : OPTIONS) {
        size_t from = 0;
        // Prints each '\n'-separated piece of the help on its own line, the name only on the
        // first. For "this text" (9 characters), find gives npos, end is 9, and from becomes 10,
        // which ends the loop.
        for (bool first = true; from <= r.help.size(); first = false) {
            const size_t end = std::min(r.help.find('\n', from), r.help.size());
            std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), first ? left(r).c_str() : "",
                         r.help.substr(from, end - from).c_str());
            from = end + 1;
        }
    }
    std::fprintf(to,
                 "\n"
                 "The \"m\" key or the \",\" key ends the show, in a window and in fullscreen;\n"
                 "nothing else does (not closing the window, not Ctrl-C). It also ends with\n"
                 "its song, read from %s\n"
                 "relative to the working folder (the installed launcher starts the show in\n"
                 "the folder where the song was installed). Without the song the show plays\n"
                 "silently and, after the credits, stays white until one of the two keys is\n"
                 "pressed.\n",
                 MODULE_PATH);
}

// Status 0 once the text has reached standard output; 1, with the reason,
// when it could not be written (a full disk, a closed pipe).
[[noreturn]] void exit_after_writing(const char *what)
{
    // ferror also catches a write that failed before this flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quillmoss: cannot write %s: %s\n", what, std::strerror(errno));
        std::exit(1);
    }
    std::exit(0);
}

[[noreturn]] void usage_error(const std::string &why)
{
    std::fprintf(stderr, "quillmoss: %s\n", why.c_str());
    print_usage(stderr);
    std::exit(2);
}

// "auto", or a plain decimal 1..MAX_WINDOW_SCALE.
int parse_scale(const char *text)
{
    if (std::strcmp(text, "auto") == 0)
        return SCALE_AUTO;
    // Only a single character is accepted, so "05", "+3" and "" (from "--scale=") are all usage
    // errors.
    if (std::strlen(text) == 1 && text[0] >= '1' && text[0] <= '0' + MAX_WINDOW_SCALE)
        return text[0] - '0';
    usage_error(std::string("bad value for --scale: '") + text + "' (1.." + std::to_string(MAX_WINDOW_SCALE) +
                " or auto)");
}

}  // namespace

DisplayOptions parse_options(int argc, char *argv[])
{
    DisplayOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char *value = nullptr;
        // "-h" is looked up as --help, but error messages still quote argv[i].
        if (arg == "-h")
            arg = "--help";
        const size_t equals = arg.find('=');
        // Splits only "--" arguments. value points into argv just past the '=', and arg keeps only
        // the name.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {  // --scale=K
            value = argv[i] + equals + 1;
            arg.resize(equals);
        }
        const OptionRow *row = nullptr;
        for (const OptionRow &r : OPTIONS) {
            if (arg == r.name)
                row = &r;
        }
        // A switch given a value, such as "--fullscreen=1", is reported as an unknown option.
        if (!row || (value && !row->value))
            usage_error("unknown option '" + std::string(argv[i]) + "'");
        if (row->value && !value) {
            if (i + 1 >= argc)
                usage_error(arg + " needs a value");
            // Advancing i keeps the value from being read as an option. "--scale --fullscreen"
            // makes "--fullscreen" a bad scale.
            value = argv[++i];
        }
        // --help and --version exit here, so later arguments are never read.
        row->take(options, value);
    }
    if (options.fullscreen && options.scale != SCALE_AUTO && options.scale != 1)
        std::fprintf(stderr, "quillmoss: --fullscreen takes the largest scale that fits the screen; "
                             "--scale %d is not used\n", options.scale);
    // init_display sizes fullscreen itself. If the screen is too small it falls back to a window,
    // which then opens at scale 1.
    if (options.fullscreen)
        options.scale = 1;
    return options;
}
